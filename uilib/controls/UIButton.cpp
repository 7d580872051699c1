/*
 * Builds a push button on a label: mouse and keyboard events set the focused, hot, pushed and
 * captured bits in m_uButtonState, and a release inside the button or Space/Return calls Activate,
 * which sends "click". Painting reads the same bits. PaintStatusImage draws the state image and
 * falls back to the normal image. Without either, it fills with colours from explicit state
 * colours, from colours derived from the background colour, or from theme defaults. Text colour is
 * chosen the same way. SetAttribute maps layout attribute names onto the setters, which store the
 * value and request a repaint.
 */
#include "uilib/controls/UIButton.h"

#include "uilib/controls/UIControlUtils.h"
#include "uilib/core/UIManager.h"
#include "uilib/core/UIString.h"

namespace DuiLib {

CButtonUI::CButtonUI() {
  m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
}

std::string CButtonUI::GetClass() const {
  return "ButtonUI";
}

void* CButtonUI::GetInterface(std::string_view name) {
  // The name matches without regard to case; any other name goes up the chain through the label.
  if (EqualsNoCase(name, "Button")) return static_cast<CButtonUI*>(this);
  return CLabelUI::GetInterface(name);
}

bool CButtonUI::Activate() {
  // The base returns false for a hidden or disabled control, and then no click is sent.
  if (!CControlUI::Activate()) return false;
  if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK);
  return true;
}

void CButtonUI::SetEnabled(bool enabled) {
  CControlUI::SetEnabled(enabled);
  // Dropping every state bit also drops a capture in progress, so a button disabled mid-press
  // sends no click on the later release and does not come back painted hot or pushed.
  if (!enabled) m_uButtonState = 0;
}

void CButtonUI::DoEvent(TEventUI& event) {
  // Worked out once for the whole switch; only the mouse cases read it.
  const bool inside = CDuiRect(m_rcItem).Contains(event.ptMouse);
  switch (event.Type) {
    case UIEVENT_SETFOCUS:
      m_uButtonState |= UISTATE_FOCUSED;
      break;
    case UIEVENT_KILLFOCUS:
      m_uButtonState &= ~UISTATE_FOCUSED;
      break;
    case UIEVENT_KEYDOWN:
      // Space and Return are consumed here. Other keys, and these keys on a disabled button, fall
      // through to the label.
      if (IsKeyboardEnabled() && IsEnabled() &&
          (event.chKey == VK_SPACE || event.chKey == VK_RETURN)) {
        Activate();
        return;
      }
      break;
    case UIEVENT_BUTTONDOWN:
    // A double click counts as another press, so a fast second click still sends "click" on its
    // release.
    case UIEVENT_DBLCLICK:
      if (inside && IsEnabled()) {
        // CAPTURED marks a press that started on this button; the move and release cases act only
        // while it is set.
        m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
        Invalidate();
      }
      return;
    case UIEVENT_MOUSEMOVE:
      // Dragging out clears PUSHED and keeps CAPTURED, and dragging back in sets PUSHED again, so
      // the look follows the pointer until release.
      if (m_uButtonState & UISTATE_CAPTURED) {
        UINT old = m_uButtonState;
        if (inside)
          m_uButtonState |= UISTATE_PUSHED;
        else
          m_uButtonState &= ~UISTATE_PUSHED;
        if (old != m_uButtonState) Invalidate();
      }
      return;
    case UIEVENT_BUTTONUP:
      if (m_uButtonState & UISTATE_CAPTURED) {
        // The state is reset and a repaint is requested before Activate, so a handler that keeps
        // the button sees it released. A release outside the button just ends the capture and
        // sends nothing.
        m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
        Invalidate();
        // The click handler may destroy this button: nothing after Activate.
        if (inside) Activate();
      }
      return;
    case UIEVENT_MOUSEENTER:
      // Only an enabled button turns hot. Leaving clears hot in every state.
      if (IsEnabled()) {
        m_uButtonState |= UISTATE_HOT;
        Invalidate();
      }
      return;
    case UIEVENT_MOUSELEAVE:
      m_uButtonState &= ~UISTATE_HOT;
      Invalidate();
      return;
    default:
      break;
  }
  // Focus and keyboard events that were not consumed above, and every other event type, reach the
  // label.
  CLabelUI::DoEvent(event);
}

void CButtonUI::SetNormalImage(const std::string& image) {
  m_sNormalImage = image;
  Invalidate();
}
void CButtonUI::SetHotImage(const std::string& image) {
  m_sHotImage = image;
  Invalidate();
}
void CButtonUI::SetPushedImage(const std::string& image) {
  m_sPushedImage = image;
  Invalidate();
}
void CButtonUI::SetFocusedImage(const std::string& image) {
  m_sFocusedImage = image;
  Invalidate();
}
void CButtonUI::SetDisabledImage(const std::string& image) {
  m_sDisabledImage = image;
  Invalidate();
}
void CButtonUI::SetHotBkColor(ARGB color) {
  m_dwHotBkColor = color;
  Invalidate();
}
void CButtonUI::SetPushedBkColor(ARGB color) {
  m_dwPushedBkColor = color;
  Invalidate();
}
void CButtonUI::SetDisabledBkColor(ARGB color) {
  m_dwDisabledBkColor = color;
  Invalidate();
}
void CButtonUI::SetHotTextColor(ARGB color) {
  m_dwHotTextColor = color;
  Invalidate();
}
void CButtonUI::SetPushedTextColor(ARGB color) {
  m_dwPushedTextColor = color;
  Invalidate();
}
void CButtonUI::SetFocusedTextColor(ARGB color) {
  m_dwFocusedTextColor = color;
  Invalidate();
}

void CButtonUI::SetAttribute(std::string_view name, std::string_view value) {
  // The name is lower-cased so attribute names match without regard to case; names not listed here
  // go to the label.
  std::string n = ToLowerAscii(name);
  std::string v(value);
  if (n == "normalimage")
    SetNormalImage(v);
  else if (n == "hotimage")
    SetHotImage(v);
  else if (n == "pushedimage")
    SetPushedImage(v);
  else if (n == "focusedimage")
    SetFocusedImage(v);
  else if (n == "disabledimage")
    SetDisabledImage(v);
  else if (n == "hotforeimage")
    m_sHotForeImage = v;
  else if (n == "pushedforeimage")
    m_sPushedForeImage = v;
  else if (n == "foreimage")
    SetForeImage(v);  // kept whole: dest= and fade= matter here
  else if (n == "hotbkcolor")
    SetHotBkColor(ParseColor(value));
  else if (n == "pushedbkcolor")
    SetPushedBkColor(ParseColor(value));
  else if (n == "disabledbkcolor")
    SetDisabledBkColor(ParseColor(value));
  else if (n == "hottextcolor")
    SetHotTextColor(ParseColor(value));
  else if (n == "pushedtextcolor")
    SetPushedTextColor(ParseColor(value));
  else if (n == "focusedtextcolor")
    SetFocusedTextColor(ParseColor(value));
  else
    CLabelUI::SetAttribute(name, value);
}

bool CButtonUI::PaintStateImages(IRenderContext& ctx, const CDuiString& normal,
                                 const CDuiString& hot, const CDuiString& pushed,
                                 const CDuiString& disabled) {
  // Priority is disabled, then pushed, then hot, then focused. Focused is chosen only when a
  // focused image is set, and it uses the member rather than a parameter.
  const CDuiString* wanted = &normal;
  if (!IsEnabled())
    wanted = &disabled;
  else if (m_uButtonState & UISTATE_PUSHED)
    wanted = &pushed;
  else if (m_uButtonState & UISTATE_HOT)
    wanted = &hot;
  else if ((m_uButtonState & UISTATE_FOCUSED) && !m_sFocusedImage.empty())
    wanted = &m_sFocusedImage;
  bool drawn = DrawImageAttr(ctx, m_pManager, m_rcItem, *wanted);
  // When the state image draws nothing, the normal image is tried, so a hot button with only a
  // normal image still shows that image.
  if (!drawn && wanted != &normal) drawn = DrawImageAttr(ctx, m_pManager, m_rcItem, normal);
  return drawn;
}

void CButtonUI::PaintStateColor(IRenderContext& ctx, ARGB normal, ARGB hot, ARGB pushed) {
  // The layout's corner radius wins over the theme radius, and either one is scaled for DPI.
  int radius = m_nBorderRound > 0 ? ScaleDpi(m_pManager, m_nBorderRound)
                                  : ScaleDpi(m_pManager, theme::kRadius);
  // A colour of 0 paints nothing, which leaves whatever was drawn beneath showing.
  if (ARGB color = StateColor(normal, hot, pushed)) ctx.FillRoundRect(m_rcItem, radius, color);
}

ARGB CButtonUI::StateColor(ARGB normal, ARGB hot, ARGB pushed) const {
  ARGB color = 0;
  if (!IsEnabled()) {
    color = m_dwDisabledBkColor;
    // When disabled, the theme's disabled surface is used only if neither a disabled colour nor a
    // background colour is set. With just a background colour the result is 0, so the background
    // shows as it is.
    if (!color && !m_dwBackColor) color = theme::kSurfaceDisabled;
  } else if (m_uButtonState & UISTATE_PUSHED) {
    // An explicit state colour wins over the colour passed in for that state.
    color = m_dwPushedBkColor ? m_dwPushedBkColor : pushed;
  } else if (m_uButtonState & UISTATE_HOT) {
    color = m_dwHotBkColor ? m_dwHotBkColor : hot;
  } else {
    color = normal;
  }
  return color;
}

ARGB CButtonUI::PlainStateColor() const {
  // Any image name that is set gives 0, whether or not its file exists.
  for (const CDuiString* image :
       {&m_sNormalImage, &m_sHotImage, &m_sPushedImage, &m_sDisabledImage})
    if (!image->empty()) return 0;
  if (m_dwBackColor)
    return StateColor(0, BlendColor(m_dwBackColor, 0xFFFFFFFF, 28),
                      BlendColor(m_dwBackColor, 0xFF000000, 40));
  // A background image file that exists gives 0. With no colour and no image the result is the
  // theme surface for the current state.
  if (!ExistingImagePath(m_pManager, m_sBkImage).empty()) return 0;
  return StateColor(theme::kSurface, theme::kSurfaceHot, theme::kSurfacePushed);
}

void CButtonUI::PaintStatusImage(IRenderContext& ctx) {
  if (!PaintStateImages(ctx, m_sNormalImage, m_sHotImage, m_sPushedImage, m_sDisabledImage)) {
    // No image: state colours over the background colour, or the default look when the layout
    // gives neither colour nor background image.
    bool hasBackground = m_dwBackColor != 0 || !ExistingImagePath(m_pManager, m_sBkImage).empty();
    if (m_dwBackColor) {
      PaintStateColor(ctx, 0, BlendColor(m_dwBackColor, 0xFFFFFFFF, 28),
                      BlendColor(m_dwBackColor, 0xFF000000, 40));
    } else if (!hasBackground) {
      PaintStateColor(ctx, theme::kSurface, theme::kSurfaceHot, theme::kSurfacePushed);
    } else {
      // With only a background image, just the explicit hot, pushed and disabled colours paint
      // over it.
      PaintStateColor(ctx, 0, 0, 0);
    }
  }
  // The fore image is drawn over whatever the steps above painted. A pushed or hot variant is used
  // only when it is set; otherwise the plain fore image is used.
  const CDuiString* fore = &m_sForeImage;
  if ((m_uButtonState & UISTATE_PUSHED) && !m_sPushedForeImage.empty())
    fore = &m_sPushedForeImage;
  else if ((m_uButtonState & UISTATE_HOT) && !m_sHotForeImage.empty())
    fore = &m_sHotForeImage;
  DrawImageAttr(ctx, m_pManager, m_rcItem, *fore);
}

ARGB CButtonUI::StateTextColor() const {
  // Disabled always takes the label's disabled colour. A state colour counts only when it is
  // non-zero, and otherwise the label's text colour is used.
  if (!IsEnabled()) return GetDisabledTextColor();
  if ((m_uButtonState & UISTATE_PUSHED) && m_dwPushedTextColor) return m_dwPushedTextColor;
  if ((m_uButtonState & UISTATE_HOT) && m_dwHotTextColor) return m_dwHotTextColor;
  if ((m_uButtonState & UISTATE_FOCUSED) && m_dwFocusedTextColor) return m_dwFocusedTextColor;
  return GetTextColor();
}

void CButtonUI::PaintText(IRenderContext& ctx) {
  DrawLabelText(ctx, GetText(), StateTextColor());
}

}  // namespace DuiLib
