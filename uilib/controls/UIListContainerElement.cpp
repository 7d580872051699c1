/*
 * Implements a list row that is a horizontal layout of child controls. It answers the "ListItem"
 * interface so the list can number, own and select it. It paints a selected or hot background
 * under its children. Clicks become "itemclick" plus selection, and double clicks become
 * activation. Selecting goes through the owner list, which marks the row through Select again, so
 * only one row is marked.
 */
#include "uilib/controls/UIListContainerElement.h"

#include "uilib/controls/UIControlUtils.h"
#include "uilib/core/UIManager.h"
#include "uilib/core/UIString.h"

namespace DuiLib {

std::string CListContainerElementUI::GetClass() const {
  return "ListContainerElementUI";
}

void* CListContainerElementUI::GetInterface(std::string_view name) {
  if (EqualsNoCase(name, "ListContainerElement"))
    return static_cast<CListContainerElementUI*>(this);
  if (EqualsNoCase(name, "ListItem")) return static_cast<IListItemUI*>(this);
  return CHorizontalLayoutUI::GetInterface(name);
}

bool CListContainerElementUI::Select(bool select, bool triggerEvent) {
  // A disabled row refuses both selecting and deselecting.
  if (!IsEnabled()) return false;
  if (select == m_bSelected) return true;
  // If the owner has not already chosen this row, it goes to SelectItem. SelectItem clears the old
  // row and calls back here with GetCurSel equal to m_iIndex, so the second call sets the flag.
  if (select && m_pOwner && m_pOwner->GetCurSel() != m_iIndex)
    return m_pOwner->SelectItem(m_iIndex, false, triggerEvent);
  m_bSelected = select;
  Invalidate();
  return true;
}

bool CListContainerElementUI::Activate() {
  // No "itemactivate" is sent when the base refuses activation.
  if (!CControlUI::Activate()) return false;
  if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMACTIVATE);
  return true;
}

int CListContainerElementUI::GetItemHeight() const {
  const int fixed = GetFixedHeight();
  if (fixed > 0) return fixed;
  TListInfoUI* info = m_pOwner ? m_pOwner->GetListInfo() : nullptr;
  // A fixed height wins. Otherwise the owner's row height is used, or the TListInfoUI default
  // without an owner, scaled to DPI.
  return ScaleDpi(m_pManager, info ? info->nItemHeight : TListInfoUI{}.nItemHeight);
}

void CListContainerElementUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_DBLCLICK:
      if (IsEnabled()) Activate();
      return;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_RBUTTONDOWN:
      if (IsEnabled()) {
        // "itemclick" is sent before the row asks to be selected.
        if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMCLICK);
        Select();
      }
      return;
    case UIEVENT_MOUSEENTER:
      // The row only turns hot while it is enabled.
      m_bHot = IsEnabled();
      Invalidate();
      return;
    case UIEVENT_MOUSELEAVE:
      m_bHot = false;
      Invalidate();
      return;
    default:
      break;
  }
  CHorizontalLayoutUI::DoEvent(event);
}

void CListContainerElementUI::DrawItem(IRenderContext& ctx, const RECT& rc, bool hot) {
  TListInfoUI* info = m_pOwner ? m_pOwner->GetListInfo() : nullptr;
  ARGB color = m_dwBackColor;
  // Selection wins over hot. Without list colours, a selected row uses the accent blended with 0
  // at 60 and a hot row uses theme::kSurfaceHot. A resulting zero colour means no fill.
  if (m_bSelected)
    color = info && info->dwSelectedBkColor ? info->dwSelectedBkColor
                                            : BlendColor(theme::kAccent, 0, 60);
  else if (hot && IsEnabled())
    color = info && info->dwHotBkColor ? info->dwHotBkColor : theme::kSurfaceHot;
  if (color) ctx.FillRect(rc, color);
}

bool CListContainerElementUI::DoPaint(IRenderContext& ctx, const RECT& rcPaint,
                                      CControlUI* stopControl) {
  RECT clip;
  if (!CDuiRect(rcPaint).Intersect(m_rcItem, &clip)) return true;
  // A row outside the dirty rectangle is skipped. The background is drawn before the children so
  // they paint over it.
  DrawItem(ctx, m_rcItem, m_bHot);
  return CHorizontalLayoutUI::DoPaint(ctx, rcPaint, stopControl);
}

}  // namespace DuiLib
