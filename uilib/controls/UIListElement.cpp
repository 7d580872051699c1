/*
 * Implements a plain list row without children. It answers "ListItem" so the list can number, own
 * and select it. It takes its look from the owner's TListInfoUI, or a shared default when it has
 * no owner: row height, background images and colours, text colours, font, padding and separator
 * line. Painting goes from DoPaint to DrawItem, which draws the background through DrawItemBk and
 * then the text through DrawItemText. DrawItemString draws padded text in the state's colour.
 * Clicks and keys become "itemclick", selection and "itemactivate", and selecting goes through the
 * owner so only one row is marked.
 */
#include "uilib/controls/UIListElement.h"

#include "uilib/controls/UIControlUtils.h"
#include "uilib/core/UIManager.h"
#include "uilib/core/UIString.h"

namespace DuiLib {

std::string CListElementUI::GetClass() const {
  return "ListElementUI";
}

void* CListElementUI::GetInterface(std::string_view name) {
  if (EqualsNoCase(name, "ListElement")) return static_cast<CListElementUI*>(this);
  if (EqualsNoCase(name, "ListItem")) return static_cast<IListItemUI*>(this);
  return CControlUI::GetInterface(name);
}

const TListInfoUI& CListElementUI::Info() const {
  // A function-local static gives ownerless rows something to read. It lives for the whole
  // program, so returning a reference to it is valid.
  static const TListInfoUI kDefault;
  TListInfoUI* info = m_pOwner ? m_pOwner->GetListInfo() : nullptr;
  return info ? *info : kDefault;
}

bool CListElementUI::Select(bool select, bool triggerEvent) {
  if (!IsEnabled()) return false;
  if (select == m_bSelected) return true;
  if (select && m_pOwner && m_pOwner->GetCurSel() != m_iIndex) {
    // The owner decides; it marks this element through Select again.
    return m_pOwner->SelectItem(m_iIndex, false, triggerEvent);
  }
  m_bSelected = select;
  Invalidate();
  return true;
}

bool CListElementUI::Activate() {
  if (!CControlUI::Activate()) return false;
  if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMACTIVATE);
  return true;
}

int CListElementUI::GetItemHeight() const {
  int fixed = GetFixedHeight();
  // A fixed height wins; otherwise the list's row height is scaled to the manager's DPI.
  return fixed > 0 ? fixed : ScaleDpi(m_pManager, Info().nItemHeight);
}

SIZE CListElementUI::EstimateSize(SIZE) {
  // The available size is ignored. The row asks for its fixed width and its row height.
  return SIZE{GetFixedWidth(), GetItemHeight()};
}

void CListElementUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_DBLCLICK:
      if (IsEnabled()) {
        Activate();
        Invalidate();
      }
      return;
    case UIEVENT_KEYDOWN:
      // Only Return is handled here; other keys go on to CControlUI.
      if (IsEnabled() && event.chKey == VK_RETURN) {
        Activate();
        return;
      }
      break;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_RBUTTONDOWN:
      if (IsEnabled()) {
        if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMCLICK);
        Select();
        Invalidate();
      }
      return;
    case UIEVENT_BUTTONUP:
    // Button-up and mouse-move are consumed here and never reach CControlUI::DoEvent.
    case UIEVENT_MOUSEMOVE:
      return;
    case UIEVENT_MOUSEENTER:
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
  CControlUI::DoEvent(event);
}

void CListElementUI::DrawItemBk(IRenderContext& ctx, const RECT& rc, bool hot) {
  const TListInfoUI& info = Info();
  const CDuiString* image = &info.sBkImage;
  // The row's own back colour comes before the list's. A selected or hot state replaces both the
  // colour and the image.
  ARGB color = m_dwBackColor ? m_dwBackColor : info.dwBkColor;
  if (m_bSelected) {
    image = &info.sSelectedImage;
    color = info.dwSelectedBkColor ? info.dwSelectedBkColor : BlendColor(theme::kAccent, 0, 60);
  } else if (hot && IsEnabled()) {
    image = &info.sHotImage;
    if (info.dwHotBkColor)
      color = info.dwHotBkColor;
    else
      color = theme::kSurfaceHot;
  }
  // The colour is a fallback used only when the state's image draws nothing, and zero means no
  // fill. The separator is drawn on the bottom pixel row whatever the state.
  if (!DrawImageAttr(ctx, m_pManager, rc, *image) && color) ctx.FillRect(rc, color);
  if (info.dwLineColor)
    ctx.DrawLine(POINT{rc.left, rc.bottom - 1}, POINT{rc.right, rc.bottom - 1}, 1,
                 info.dwLineColor);
}

ARGB CListElementUI::ItemTextColor(bool hot) const {
  const TListInfoUI& info = Info();
  ARGB normal = info.dwTextColor ? info.dwTextColor : theme::kText;
  // Disabled is checked first, then selected, then hot, then normal. Unset selected or hot colours
  // fall back to the normal colour, which itself falls back to theme::kText.
  if (!IsEnabled())
    return info.dwDisabledTextColor ? info.dwDisabledTextColor : theme::kTextDisabled;
  if (m_bSelected && info.dwSelectedTextColor) return info.dwSelectedTextColor;
  if (hot && info.dwHotTextColor) return info.dwHotTextColor;
  return normal;
}

void CListElementUI::DrawItemString(IRenderContext& ctx, const RECT& rc, const std::string& text,
                                    bool hot) {
  if (text.empty()) return;
  const TListInfoUI& info = Info();
  CDuiRect r(rc);
  // The list's text padding is scaled to DPI on each draw. Text that padding squeezes to an empty
  // rectangle is skipped.
  r.Deflate(ScaleDpi(m_pManager, info.rcTextPadding));
  if (r.IsEmpty()) return;
  if (info.bShowHtml) {
    DrawHtmlText(ctx, m_pManager, r, text, ItemTextColor(hot), info.nFont, info.uTextStyle);
    return;
  }
  // Without a manager a default-constructed font is used.
  TFontInfo font = m_pManager ? m_pManager->GetFontInfo(info.nFont) : TFontInfo{};
  ctx.DrawText(r, text, ItemTextColor(hot), font, info.uTextStyle);
}

void CListElementUI::DrawItem(IRenderContext& ctx, const RECT& rc, bool hot) {
  DrawItemBk(ctx, rc, hot);
  DrawItemText(ctx, rc, hot);
}

bool CListElementUI::DoPaint(IRenderContext& ctx, const RECT& rcPaint, CControlUI*) {
  RECT clip;
  // A row outside the dirty rectangle is skipped. The row draws background, text and border itself
  // and always returns true, so painting goes on.
  if (!CDuiRect(rcPaint).Intersect(m_rcItem, &clip)) return true;
  DrawItem(ctx, m_rcItem, m_bHot);
  PaintBorder(ctx);
  return true;
}

}  // namespace DuiLib
