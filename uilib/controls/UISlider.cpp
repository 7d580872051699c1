/*
 * Extends the progress bar with a thumb driven by mouse, keys and wheel. DoEvent turns pointer
 * positions into values through ValueFromPoint and applies them through MoveTo, which notifies
 * only when the clamped value really changed. The thumb centre travels from half a thumb inside
 * one end to half a thumb inside the other, and TrackRect narrows the inherited track to that same
 * stretch so the fill ends under the thumb centre. The drag flag, the press offset and the value
 * at press are shared from button down to button up.
 */
#include "uilib/controls/UISlider.h"

#include <algorithm>
#include <cmath>

#include "uilib/controls/UIControlUtils.h"
#include "uilib/core/UIManager.h"
#include "uilib/core/UIString.h"

namespace DuiLib {

CSliderUI::CSliderUI() = default;

std::string CSliderUI::GetClass() const {
  return "SliderUI";
}

void* CSliderUI::GetInterface(std::string_view name) {
  if (EqualsNoCase(name, "Slider")) return static_cast<CSliderUI*>(this);
  return CProgressUI::GetInterface(name);
}

void CSliderUI::SetChangeStep(int step) {
  // A step below 1 becomes 1, so keys and the wheel always move at least one unit.
  m_nStep = std::max(1, step);
}

SIZE CSliderUI::GetThumbSize() const {
  return ScaleDpi(m_pManager, m_szThumb);
}

void CSliderUI::SetThumbSize(SIZE size) {
  m_szThumb = size;
  Invalidate();
}

RECT CSliderUI::GetThumbRect() const {
  SIZE t = GetThumbSize();
  double f = Fraction();
  if (m_bHorizontal) {
    // The thumb's leading edge slides over the bar length minus the thumb: a 114-pixel bar with a
    // 14-pixel thumb at fraction 0.5 puts it at left + 50. A bar shorter than the thumb pins it to
    // the start.
    int span = std::max(0, static_cast<int>(m_rcItem.right - m_rcItem.left - t.cx));
    int x = m_rcItem.left + static_cast<int>(std::lround(span * f));
    int y = (m_rcItem.top + m_rcItem.bottom - t.cy) / 2;
    return RECT{x, y, x + t.cx, y + t.cy};
  }
  int span = std::max(0, static_cast<int>(m_rcItem.bottom - m_rcItem.top - t.cy));
  // Vertically the thumb rises from the bottom as the value grows, matching the fill.
  int y = m_rcItem.bottom - t.cy - static_cast<int>(std::lround(span * f));
  int x = (m_rcItem.left + m_rcItem.right - t.cx) / 2;
  return RECT{x, y, x + t.cx, y + t.cy};
}

RECT CSliderUI::TrackRect() const {
  SIZE t = GetThumbSize();
  // The track is a strip 4 pixels thick at the DPI scale, never below 2, centred across the bar.
  int thick = std::max(2, ScaleDpi(m_pManager, 4));
  if (m_bHorizontal) {
    // Both ends are inset by half a thumb so the fill ends where the thumb centre stands. Adding
    // thick back to the top edge keeps the strip exactly thick pixels across, even when thick is
    // odd.
    int cy = (m_rcItem.top + m_rcItem.bottom) / 2;
    return RECT{m_rcItem.left + t.cx / 2, cy - thick / 2, m_rcItem.right - t.cx / 2,
                cy - thick / 2 + thick};
  }
  int cx = (m_rcItem.left + m_rcItem.right) / 2;
  return RECT{cx - thick / 2, m_rcItem.top + t.cy / 2, cx - thick / 2 + thick,
              m_rcItem.bottom - t.cy / 2};
}

int CSliderUI::ValueFromPoint(POINT pt) const {
  SIZE t = GetThumbSize();
  double f = 0;
  if (m_bHorizontal) {
    int span = m_rcItem.right - m_rcItem.left - t.cx;
    // Subtracting the drag offset gives where the thumb centre should go: left 0, thumb 14, span
    // 100 and the pointer at 57 with offset 0 give pos 50 and fraction 0.5.
    int pos = pt.x - m_nDragOffset - (m_rcItem.left + t.cx / 2);
    // A span of zero or less, when the bar is no longer than the thumb, gives fraction 0 and so
    // the minimum.
    f = span > 0 ? static_cast<double>(pos) / span : 0;
  } else {
    int span = m_rcItem.bottom - m_rcItem.top - t.cy;
    // Vertical positions are measured upward from half a thumb above the bottom.
    int pos = (m_rcItem.bottom - t.cy / 2) - (pt.y - m_nDragOffset);
    f = span > 0 ? static_cast<double>(pos) / span : 0;
  }
  // The clamp turns pointers beyond either end into min or max. In a 0..10 range a fraction of
  // 0.46 rounds to 5.
  f = std::clamp(f, 0.0, 1.0);
  return m_nMin + static_cast<int>(std::lround(f * (m_nMax - m_nMin)));
}

void CSliderUI::MoveTo(int value, const char* type) {
  int old = m_nValue;
  SetValue(value);
  // The comparison comes after SetValue, so a move clamped back onto the same value sends nothing.
  // Without a manager no one is notified.
  if (m_nValue != old && m_pManager) m_pManager->SendNotify(this, type);
}

void CSliderUI::SetEnabled(bool enabled) {
  CProgressUI::SetEnabled(enabled);
  // Disabling during a drag ends it and drops the hot look, so a later button up changes nothing.
  if (!enabled) m_bDragging = m_bHot = false;
}

void CSliderUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
      if (!IsEnabled()) return;
      m_bDragging = true;
      // Button up compares against this value to decide on the final valuechanged.
      m_nValueAtPress = m_nValue;
      m_nDragOffset = 0;
      // A press on the bar away from the thumb keeps offset 0, so the thumb centre jumps to the
      // pointer.
      if (CDuiRect(GetThumbRect()).Contains(event.ptMouse)) {
        // Grabbing the thumb off-centre must not make it jump.
        RECT t = GetThumbRect();
        m_nDragOffset = m_bHorizontal ? event.ptMouse.x - (t.left + t.right) / 2
                                      : event.ptMouse.y - (t.top + t.bottom) / 2;
      }
      // The press itself already moves the value and may send movevaluechanged.
      MoveTo(ValueFromPoint(event.ptMouse), DUI_MSGTYPE_MOVEVALUECHANGED);
      Invalidate();
      return;
    case UIEVENT_MOUSEMOVE:
      if (m_bDragging) MoveTo(ValueFromPoint(event.ptMouse), DUI_MSGTYPE_MOVEVALUECHANGED);
      return;
    case UIEVENT_BUTTONUP:
      if (m_bDragging) {
        m_bDragging = false;
        // The release point is applied without a notification of its own. The single valuechanged
        // below covers the whole drag, so a drag that returns to its start value sends nothing.
        SetValue(ValueFromPoint(event.ptMouse));
        m_nDragOffset = 0;
        Invalidate();
        if (m_nValue != m_nValueAtPress && m_pManager)
          m_pManager->SendNotify(this, DUI_MSGTYPE_VALUECHANGED);
      }
      return;
    case UIEVENT_KEYDOWN:
      if (!IsEnabled()) return;
      switch (event.chKey) {
        case VK_LEFT:
        case VK_DOWN:
          // Left and Down both decrease the value. At either end the clamp leaves the value
          // unchanged, so MoveTo sends no notification.
          MoveTo(m_nValue - m_nStep, DUI_MSGTYPE_VALUECHANGED);
          return;
        case VK_RIGHT:
        case VK_UP:
          MoveTo(m_nValue + m_nStep, DUI_MSGTYPE_VALUECHANGED);
          return;
        case VK_HOME:
          MoveTo(m_nMin, DUI_MSGTYPE_VALUECHANGED);
          return;
        case VK_END:
          MoveTo(m_nMax, DUI_MSGTYPE_VALUECHANGED);
          return;
        default:
          break;
      }
      break;
    case UIEVENT_SCROLLWHEEL:
      if (IsFocused() && IsEnabled()) {
        // The wheel delta is the signed high word of wParam. Only its sign is used, so each wheel
        // message moves exactly one step.
        int delta = static_cast<int16_t>(HiWord(event.wParam));
        MoveTo(m_nValue + (delta > 0 ? m_nStep : -m_nStep), DUI_MSGTYPE_VALUECHANGED);
        return;
      }
      break;
    case UIEVENT_MOUSEENTER:
      // Entering a disabled slider does not light it up.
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
  // Events not consumed above, including unhandled keys and the wheel while unfocused, go on to
  // the progress bar.
  CProgressUI::DoEvent(event);
}

void CSliderUI::SetAttribute(std::string_view name, std::string_view value) {
  std::string n = ToLowerAscii(name);
  std::string v(value);
  // Passes 1 as ParseInt's second argument; SetChangeStep raises any result below 1 to 1 in any
  // case.
  if (n == "step")
    SetChangeStep(ParseInt(value, 1));
  else if (n == "thumbsize")
    SetThumbSize(ParseSize(value));
  else if (n == "thumbimage")
    m_sThumbImage = v;
  else if (n == "thumbhotimage")
    m_sThumbHotImage = v;
  else if (n == "thumbpushedimage")
    m_sThumbPushedImage = v;
  else if (n == "thumbcolor")
    m_dwThumbColor = ParseColor(value);
  else
    CProgressUI::SetAttribute(name, value);
}

void CSliderUI::PaintStatusImage(IRenderContext& ctx) {
  // The track and fill are painted first, so the thumb covers the end of the fill.
  CProgressUI::PaintStatusImage(ctx);
  RECT thumb = GetThumbRect();
  const CDuiString* image = &m_sThumbImage;
  // The pushed image takes precedence over the hot image, and a state with no image keeps the
  // normal one.
  if (m_bDragging && !m_sThumbPushedImage.empty())
    image = &m_sThumbPushedImage;
  else if (m_bHot && !m_sThumbHotImage.empty())
    image = &m_sThumbHotImage;
  // If the chosen state image does not draw, the normal image is tried before falling back to a
  // drawn ellipse.
  if (DrawImageAttr(ctx, m_pManager, thumb, *image) ||
      (image != &m_sThumbImage && DrawImageAttr(ctx, m_pManager, thumb, m_sThumbImage)))
    return;
  // The fallback thumb uses the disabled colour, else thumbcolor, else the theme text colour,
  // lightened toward white while hot or dragged. Its outline takes the bar's fore colour, so thumb
  // and fill match.
  ARGB fill = !IsEnabled() ? theme::kTextDisabled : m_dwThumbColor ? m_dwThumbColor : theme::kText;
  if (IsEnabled() && (m_bHot || m_bDragging)) fill = BlendColor(fill, 0xFFFFFFFF, 60);
  ctx.FillEllipse(thumb, fill);
  ctx.DrawEllipse(thumb, std::max(1, ScaleDpi(m_pManager, 2)),
                  IsEnabled() ? (m_dwForeColor ? m_dwForeColor : theme::kAccent) : theme::kBorder);
}

}  // namespace DuiLib
