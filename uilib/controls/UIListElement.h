#pragma once
// One row of a list or combo. A click selects it (after "itemclick"); a double click or Return
// activates it ("itemactivate"). Arrow keys and the wheel go on to the list.

#include "uilib/controls/UIListInfo.h"
#include "uilib/core/UIControl.h"

namespace DuiLib {

class CListElementUI : public CControlUI, public IListItemUI {
 public:
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;

  int GetIndex() const override { return m_iIndex; }
  void SetIndex(int index) override { m_iIndex = index; }
  IListOwnerUI* GetOwner() const override { return m_pOwner; }
  void SetOwner(IListOwnerUI* owner) override { m_pOwner = owner; }
  bool IsSelected() const override { return m_bSelected; }
  bool Select(bool select = true, bool triggerEvent = true) override;
  // Sends "itemactivate".
  bool Activate() override;
  int GetItemHeight() const override;
  void DrawItem(IRenderContext& ctx, const RECT& rc, bool hot) override;

  SIZE EstimateSize(SIZE available) override;
  void DoEvent(TEventUI& event) override;
  bool DoPaint(IRenderContext& ctx, const RECT& rcPaint, CControlUI* stopControl) override;

 protected:
  const TListInfoUI& Info() const;
  virtual void DrawItemBk(IRenderContext& ctx, const RECT& rc, bool hot);
  virtual void DrawItemText(IRenderContext& ctx, const RECT& rc, bool hot) {}
  ARGB ItemTextColor(bool hot) const;
  // Draws one text in the owner's item style inside rc (text padding applied).
  void DrawItemString(IRenderContext& ctx, const RECT& rc, const std::string& text, bool hot);

  int m_iIndex = -1;
  IListOwnerUI* m_pOwner = nullptr;
  bool m_bSelected = false;
  bool m_bHot = false;
};

}  // namespace DuiLib
