/*
 * Implements the list body, a vertical layout with its scroll bar enabled. It paints a slim thumb
 * of its own over the rows and scrolls a row into view on request. A request made before the body
 * has a non-empty rectangle is parked in m_iPendingVisible. SetPos then carries it out after the
 * first layout that gives the body a place. Only the latest parked request is kept.
 */
#include "uilib/controls/UIListBody.h"

#include <algorithm>

#include "uilib/controls/UIControlUtils.h"
#include "uilib/core/UIString.h"

namespace DuiLib {

CListBodyUI::CListBodyUI(CListUI* owner) : m_pOwner(owner) {
  EnableScrollBar(true);
}

std::string CListBodyUI::GetClass() const {
  return "ListBodyUI";
}

void* CListBodyUI::GetInterface(std::string_view name) {
  if (EqualsNoCase(name, "ListBody")) return static_cast<CListBodyUI*>(this);
  return CVerticalLayoutUI::GetInterface(name);
}

void CListBodyUI::SetPos(RECT rc, bool needInvalidate) {
  CVerticalLayoutUI::SetPos(rc, needInvalidate);
  // The pending index is cleared before scrolling, so the request is carried out once.
  if (m_iPendingVisible >= 0 && !CDuiRect(m_rcItem).IsEmpty()) {
    int index = m_iPendingVisible;
    m_iPendingVisible = -1;
    ScrollIntoView(index);
  }
}

bool CListBodyUI::DoPaint(IRenderContext& ctx, const RECT& rcPaint, CControlUI* stopControl) {
  if (!CVerticalLayoutUI::DoPaint(ctx, rcPaint, stopControl)) return false;
  int range = GetScrollRange().cy;
  int height = m_rcItem.bottom - m_rcItem.top;
  if (range <= 0 || height <= 0) return true;
  int width = ScaleDpi(m_pManager, 4);
  // Thumb length is height² / (height + range), at least 16 DPI-scaled pixels. A 200-pixel body
  // with range 300 gets 80, placed (200 - 80) * pos / 300 below the top.
  int thumb = std::max(ScaleDpi(m_pManager, 16), height * height / (height + range));
  int top = m_rcItem.top + (height - thumb) * GetScrollPos().cy / range;
  RECT rc{m_rcItem.right - width - 1, top, m_rcItem.right - 1, top + thumb};
  ctx.FillRoundRect(rc, width / 2, BlendColor(theme::kBorder, theme::kText, 60));
  return true;
}

void CListBodyUI::EnsureVisible(int index) {
  if (index < 0 || index >= GetCount()) return;
  if (CDuiRect(m_rcItem).IsEmpty()) {
    m_iPendingVisible = index;  // not laid out yet: do it once the body has its place
    return;
  }
  // Rows added or resized since the last layout have stale places: lay out first.
  if (IsUpdateNeeded()) CVerticalLayoutUI::SetPos(m_rcItem, false);
  ScrollIntoView(index);
}

void CListBodyUI::ScrollIntoView(int index) {
  CControlUI* item = GetItemAt(index);
  if (!item || !item->IsVisible()) return;
  CDuiRect view(m_rcItem);
  view.Deflate(GetInset());
  RECT rc = item->GetPos();
  SIZE pos = GetScrollPos();
  // A row above the view, or taller than it, is aligned to the view's top. A row below the view is
  // aligned to its bottom: a row ending at 430 in a view ending at 400 scrolls down by 30. A row
  // already inside leaves the position unchanged.
  if (rc.top < view.top || rc.bottom - rc.top > view.GetHeight()) {
    pos.cy += rc.top - view.top;
  } else if (rc.bottom > view.bottom) {
    pos.cy += rc.bottom - view.bottom;
  } else {
    return;
  }
  SetScrollPos(pos);
}

}  // namespace DuiLib
