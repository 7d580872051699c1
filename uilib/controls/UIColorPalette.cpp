/*
 * Provides a colour picker that keeps the selection twice, as the colour m_dwSelectColor and as
 * hue, saturation and brightness. The HSB values place the markers, and the colour is rebuilt from
 * them on every pick. Button-down decides whether a drag runs in the hue-by-saturation field or in
 * the brightness bar. Moves then update the picked values, and release ends the drag and notifies
 * only if the colour changed since the press. HsbToArgb and ArgbToHsb convert between the two
 * forms. Painting draws the field in vertical strips at the current brightness.
 */
#include "uilib/controls/UIColorPalette.h"

#include <algorithm>
#include <cmath>

#include "uilib/controls/UIControlUtils.h"
#include "uilib/core/UIManager.h"
#include "uilib/core/UIString.h"

namespace DuiLib {

namespace {
// 60 strips cover 6 degrees each, and strip i is drawn at its middle hue.
constexpr int kHueStrips = 60;
int Channel(double v) {
  return std::clamp(static_cast<int>(std::lround(v * 255.0)), 0, 255);
}
}  // namespace

ARGB CColorPaletteUI::HsbToArgb(double hue, double sat, double bright) {
  // Negative hues become 0 and 360 wraps to 0, so h below lies in [0, 6).
  hue = std::fmod(std::max(0.0, hue), 360.0);
  sat = std::clamp(sat, 0.0, 1.0);
  bright = std::clamp(bright, 0.0, 1.0);
  // c is the largest channel above m, and x is the middle channel. For example, (120, 1, 1) gives
  // c = 1, h = 2, x = 0, and case 2 gives 0xFF00FF00.
  double c = bright * sat;
  double h = hue / 60.0;
  double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(h)) {
    case 0:
      r = c;
      g = x;
      break;
    case 1:
      r = x;
      g = c;
      break;
    case 2:
      g = c;
      b = x;
      break;
    case 3:
      g = x;
      b = c;
      break;
    case 4:
      r = x;
      b = c;
      break;
    // Covers h in [5, 6), magenta toward red.
    default:
      r = c;
      b = x;
      break;
  }
  double m = bright - c;
  // The result is always opaque, whatever the caller intends for alpha.
  return 0xFF000000u | (static_cast<ARGB>(Channel(r + m)) << 16) |
         (static_cast<ARGB>(Channel(g + m)) << 8) | static_cast<ARGB>(Channel(b + m));
}

// Alpha is ignored. A grey such as 0xFF808080 has d = 0, so hue 0, saturation 0 and brightness
// about 0.5.
void CColorPaletteUI::ArgbToHsb(ARGB color, double* hue, double* sat, double* bright) {
  double r = ((color >> 16) & 0xFF) / 255.0;
  double g = ((color >> 8) & 0xFF) / 255.0;
  double b = (color & 0xFF) / 255.0;
  double mx = std::max({r, g, b});
  double mn = std::min({r, g, b});
  double d = mx - mn;
  double h = 0;
  if (d > 0) {
    // Red-max hues can come out negative. For example, magenta 0xFFFF00FF gives fmod(-1, 6) = -1,
    // so h = -60, which becomes 300 below.
    if (mx == r)
      h = 60.0 * std::fmod((g - b) / d, 6.0);
    else if (mx == g)
      h = 60.0 * ((b - r) / d + 2.0);
    else
      h = 60.0 * ((r - g) / d + 4.0);
    if (h < 0) h += 360.0;
  }
  *hue = h;
  *sat = mx > 0 ? d / mx : 0;
  *bright = mx;
}

CColorPaletteUI::CColorPaletteUI() = default;

std::string CColorPaletteUI::GetClass() const {
  return "ColorPaletteUI";
}

void* CColorPaletteUI::GetInterface(std::string_view name) {
  if (EqualsNoCase(name, "ColorPalette")) return static_cast<CColorPaletteUI*>(this);
  return CControlUI::GetInterface(name);
}

void CColorPaletteUI::SetSelectColor(ARGB color) {
  // The colour is stored as given, not rebuilt from HSB, so its alpha is kept until the next pick.
  m_dwSelectColor = color;
  double h = 0, s = 0, b = 0;
  ArgbToHsb(color, &h, &s, &b);
  // Black and greys have no hue (and black no saturation): keep the markers where they were.
  if (s > 0 && b > 0) m_fHue = h;
  if (b > 0) m_fSat = s;
  m_fBright = b;
  Invalidate();
}

RECT CColorPaletteUI::GetBarRect() const {
  // The bar takes the bottom m_nBarHeight scaled pixels, never reaching above the item top.
  int bar = ScaleDpi(m_pManager, m_nBarHeight);
  return RECT{m_rcItem.left, std::max(m_rcItem.top, m_rcItem.bottom - bar), m_rcItem.right,
              m_rcItem.bottom};
}

RECT CColorPaletteUI::GetPaletteRect() const {
  RECT bar = GetBarRect();
  int gap = ScaleDpi(m_pManager, 6);
  // The field ends 6 scaled pixels above the bar, or sooner when a palette height is set.
  int bottom = std::max(m_rcItem.top, bar.top - gap);
  if (m_nPaletteHeight > 0)
    bottom = std::min(bottom, m_rcItem.top + ScaleDpi(m_pManager, m_nPaletteHeight));
  return RECT{m_rcItem.left, m_rcItem.top, m_rcItem.right, bottom};
}

void CColorPaletteUI::PickAt(POINT pt) {
  // Acts only during a drag started by button-down; other calls return without change.
  if (m_drag == Drag::kPalette) {
    RECT rc = GetPaletteRect();
    // Dividing by width - 1 makes the last pixel map to 1.0, and the max(1) keeps a collapsed
    // rectangle from dividing by zero. For example, a width of 361 at x offset 180 gives fx = 0.5
    // and hue 180.
    int w = std::max(1, static_cast<int>(rc.right - rc.left - 1));
    int h = std::max(1, static_cast<int>(rc.bottom - rc.top - 1));
    double fx = std::clamp(static_cast<double>(pt.x - rc.left) / w, 0.0, 1.0);
    double fy = std::clamp(static_cast<double>(pt.y - rc.top) / h, 0.0, 1.0);
    // The cap keeps a pick at the right edge at the right, where hue 360 would wrap to 0 and the
    // marker would jump to the left.
    m_fHue = std::min(359.999, fx * 360.0);
    m_fSat = 1.0 - fy;
  } else if (m_drag == Drag::kBar) {
    RECT rc = GetBarRect();
    int w = std::max(1, static_cast<int>(rc.right - rc.left - 1));
    m_fBright = std::clamp(static_cast<double>(pt.x - rc.left) / w, 0.0, 1.0);
  } else {
    return;
  }
  // All three values rebuild the colour, so a bar drag keeps the hue and saturation.
  m_dwSelectColor = HsbToArgb(m_fHue, m_fSat, m_fBright);
  Invalidate();
}

void CColorPaletteUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
      if (!IsEnabled()) return;
      // Remembered so that release can tell whether anything changed.
      m_dwColorAtPress = m_dwSelectColor;
      // A press in the gap between field and bar leaves m_drag at kNone, so PickAt does nothing.
      if (CDuiRect(GetPaletteRect()).Contains(event.ptMouse))
        m_drag = Drag::kPalette;
      else if (CDuiRect(GetBarRect()).Contains(event.ptMouse))
        m_drag = Drag::kBar;
      PickAt(event.ptMouse);
      return;
    case UIEVENT_MOUSEMOVE:
      // Moves without a drag also end here, because PickAt returns at once; no move reaches the
      // base.
      PickAt(event.ptMouse);
      return;
    case UIEVENT_BUTTONUP:
      if (m_drag != Drag::kNone) {
        PickAt(event.ptMouse);
        m_drag = Drag::kNone;
        // wParam carries the colour as 0xAARRGGBB. A drag that ends on the starting colour sends
        // nothing.
        if (m_dwSelectColor != m_dwColorAtPress && m_pManager)
          m_pManager->SendNotify(this, DUI_MSGTYPE_COLORCHANGED,
                                 static_cast<WPARAM>(m_dwSelectColor));
      }
      return;
    default:
      break;
  }
  CControlUI::DoEvent(event);
}

void CColorPaletteUI::SetAttribute(std::string_view name, std::string_view value) {
  std::string n = ToLowerAscii(name);
  if (n == "palletheight" || n == "paletteheight")
    m_nPaletteHeight = ParseInt(value);
  else if (n == "barheight")
    m_nBarHeight = ParseInt(value, 12);
  else if (n == "selectcolor")
    SetSelectColor(ParseColor(value));
  else
    CControlUI::SetAttribute(name, value);
}

void CColorPaletteUI::PaintStatusImage(IRenderContext& ctx) {
  RECT pal = GetPaletteRect();
  int width = pal.right - pal.left;
  if (width > 0 && pal.bottom > pal.top) {
    // Hue strips, each fading from full saturation at the top to grey at the bottom.
    for (int i = 0; i < kHueStrips; ++i) {
      int x0 = pal.left + width * i / kHueStrips;
      int x1 = pal.left + width * (i + 1) / kHueStrips;
      if (x1 <= x0) continue;
      double hue = 360.0 * (i + 0.5) / kHueStrips;
      // Each strip fades from full saturation at the top to grey at the bottom, at the current
      // brightness, so the field darkens as the bar moves.
      ctx.FillGradient(RECT{x0, pal.top, x1, pal.bottom}, HsbToArgb(hue, 1, m_fBright),
                       HsbToArgb(hue, 0, m_fBright), true);
    }
    int r = ScaleDpi(m_pManager, 5);
    // The marker uses the inverse of PickAt's mapping, with width - 1 and height - 1 as the span.
    int cx = pal.left + static_cast<int>(std::lround(m_fHue / 360.0 * (width - 1)));
    int cy = pal.top + static_cast<int>(std::lround((1.0 - m_fSat) * (pal.bottom - pal.top - 1)));
    // The ring is black over bright fields and white over dark ones so that it stays visible.
    ARGB ring = m_fBright > 0.6 ? 0xFF000000 : 0xFFFFFFFF;
    ctx.DrawEllipse(RECT{cx - r, cy - r, cx + r, cy + r}, std::max(1, ScaleDpi(m_pManager, 2)),
                    ring);
  }
  RECT bar = GetBarRect();
  if (bar.bottom > bar.top && bar.right > bar.left) {
    // The bar runs from black to the current hue and saturation at full brightness.
    ctx.FillGradient(bar, 0xFF000000, HsbToArgb(m_fHue, m_fSat, 1), false);
    int x = bar.left + static_cast<int>(std::lround(m_fBright * (bar.right - bar.left - 1)));
    // The thumb is at least 2 pixels wide with a 1-pixel black outline.
    int w = std::max(2, ScaleDpi(m_pManager, 3));
    ctx.FillRect(RECT{x - w / 2, bar.top, x - w / 2 + w, bar.bottom}, theme::kText);
    ctx.DrawRect(RECT{x - w / 2 - 1, bar.top, x - w / 2 + w + 1, bar.bottom}, 1, 0xFF000000, 0);
  }
}

}  // namespace DuiLib
