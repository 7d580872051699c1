#pragma once
// The scrolling body of a list: a vertical layout that holds the rows.

#include "uilib/controls/UIVerticalLayout.h"

namespace DuiLib {

class CListUI;

class CListBodyUI : public CVerticalLayoutUI {
 public:
  explicit CListBodyUI(CListUI* owner);
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;
  CListUI* GetOwnerList() const { return m_pOwner; }

  void SetPos(RECT rc, bool needInvalidate = true) override;
  // Rows, then a slim scroll thumb when they do not fit.
  bool DoPaint(IRenderContext& ctx, const RECT& rcPaint, CControlUI* stopControl) override;
  // Scrolls so row `index` is wholly inside the body (at the nearest edge).
  void EnsureVisible(int index);

 private:
  void ScrollIntoView(int index);

  CListUI* m_pOwner;
  int m_iPendingVisible = -1;  // asked for before the body had a place
};

}  // namespace DuiLib
