#pragma once
// A list row that holds controls of its own (labels, edits) laid out side by side. Clicks on
// children that take no mouse input select the row; a double click activates it.

#include "uilib/controls/UIHorizontalLayout.h"
#include "uilib/controls/UIListInfo.h"

namespace DuiLib {

class CListContainerElementUI : public CHorizontalLayoutUI, public IListItemUI {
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

  void DoEvent(TEventUI& event) override;
  bool DoPaint(IRenderContext& ctx, const RECT& rcPaint, CControlUI* stopControl) override;

 private:
  int m_iIndex = -1;
  IListOwnerUI* m_pOwner = nullptr;
  bool m_bSelected = false;
  bool m_bHot = false;
};

}  // namespace DuiLib
