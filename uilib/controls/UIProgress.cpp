/*
 * Keeps an integer value clamped into [min, max] and paints it as the filled part of a track
 * rectangle. The min and max setters keep the bounds ordered, then clamp the value again through
 * SetValue. Fraction turns the value into 0..1, FilledRect cuts the track by that fraction, and
 * PaintStatusImage draws the track and the fill. The track comes from the virtual TrackRect, so a
 * subclass can move it.
 */
#include "uilib/controls/UIProgress.h"

#include <algorithm>

#include "uilib/controls/UIControlUtils.h"
#include "uilib/core/UIString.h"

namespace DuiLib {

CProgressUI::CProgressUI() {
  m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
}

std::string CProgressUI::GetClass() const {
  return "ProgressUI";
}

void* CProgressUI::GetInterface(std::string_view name) {
  if (EqualsNoCase(name, "Progress")) return static_cast<CProgressUI*>(this);
  return CLabelUI::GetInterface(name);
}

void CProgressUI::SetHorizontal(bool horizontal) {
  m_bHorizontal = horizontal;
  Invalidate();
}

void CProgressUI::SetMinValue(int min) {
  m_nMin = min;
  // Raising min past max drags max along, so the range never inverts: min 150 with max 100 leaves
  // both at 150, and the value is clamped to 150.
  if (m_nMax < m_nMin) m_nMax = m_nMin;
  SetValue(m_nValue);
  Invalidate();
}

void CProgressUI::SetMaxValue(int max) {
  m_nMax = max;
  if (m_nMin > m_nMax) m_nMin = m_nMax;
  SetValue(m_nValue);
  Invalidate();
}

void CProgressUI::SetValue(int value) {
  // std::clamp needs m_nMin <= m_nMax, which both range setters keep. Setting the value it already
  // has skips the repaint.
  value = std::clamp(value, m_nMin, m_nMax);
  if (value == m_nValue) return;
  m_nValue = value;
  Invalidate();
}

void CProgressUI::SetForeColor(ARGB color) {
  m_dwForeColor = color;
  Invalidate();
}

void CProgressUI::SetAttribute(std::string_view name, std::string_view value) {
  std::string n = ToLowerAscii(name);
  if (n == "hor")
    SetHorizontal(ParseBool(value));
  else if (n == "min")
    SetMinValue(ParseInt(value));
  else if (n == "max")
    SetMaxValue(ParseInt(value));
  else if (n == "value")
    SetValue(ParseInt(value));
  else if (n == "forecolor")
    SetForeColor(ParseColor(value));
  else if (n == "forecolor2")
    m_dwForeColor2 = ParseColor(value);
  else if (n == "foreimage")
    m_sFillImage = std::string(value);
  else
    CLabelUI::SetAttribute(name, value);
}

double CProgressUI::Fraction() const {
  // An empty range, where min equals max, draws no fill instead of dividing by zero.
  if (m_nMax <= m_nMin) return 0.0;
  return static_cast<double>(m_nValue - m_nMin) / static_cast<double>(m_nMax - m_nMin);
}

RECT CProgressUI::FilledRect(const RECT& track) const {
  RECT rc = track;
  double f = Fraction();
  // The fill is rounded to the nearest pixel: a 200-pixel track at value 33 of 0..100 fills 66
  // pixels. A vertical bar grows up from the bottom.
  if (m_bHorizontal)
    rc.right = track.left + static_cast<int>((track.right - track.left) * f + 0.5);
  else
    rc.top = track.bottom - static_cast<int>((track.bottom - track.top) * f + 0.5);
  return rc;
}

void CProgressUI::PaintStatusImage(IRenderContext& ctx) {
  RECT track = TrackRect();
  // The corner radius comes from the border round or else the theme, then is capped at half the
  // shorter side so a thin track never gets corners larger than itself.
  int radius = ScaleDpi(m_pManager, m_nBorderRound > 0 ? m_nBorderRound : theme::kRadius);
  radius = std::min(
      radius, static_cast<int>(std::min(track.right - track.left, track.bottom - track.top)) / 2);
  // The theme track is drawn only when there is neither a back colour nor an existing back image,
  // so either of those replaces it.
  if (m_dwBackColor == 0 && ExistingImagePath(m_pManager, m_sBkImage).empty())
    ctx.FillRoundRect(track, radius, theme::kTrack);
  RECT filled = FilledRect(track);
  // At the minimum value the fill is empty and nothing more is drawn.
  if (CDuiRect(filled).IsEmpty()) return;
  // The fill image is drawn over the whole track and clipped to the filled part, so the value
  // reveals more of it instead of stretching it.
  ctx.PushClip(filled);
  bool drawn = DrawImageAttr(ctx, m_pManager, track, m_sFillImage);
  if (!drawn) {
    ARGB c1 = m_dwForeColor ? m_dwForeColor : theme::kAccent;
    // A disabled bar uses the disabled colour, and the gradient is skipped.
    if (!IsEnabled()) c1 = theme::kTextDisabled;
    if (m_dwForeColor2 && IsEnabled())
      ctx.FillGradient(filled, c1, m_dwForeColor2, !m_bHorizontal);
    else
      ctx.FillRoundRect(filled, radius, c1);
  }
  ctx.PopClip();
}

}  // namespace DuiLib
