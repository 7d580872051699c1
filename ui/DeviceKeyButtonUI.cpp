#include "ui/DeviceKeyButtonUI.h"

#include <algorithm>
#include <utility>

#include "uilib/controls/UIControlUtils.h"
#include "uilib/core/UIManager.h"
#include "uilib/core/UIString.h"

namespace korvalen {

namespace {
constexpr DuiLib::ARGB kDarkCaption = 0xFF15171C;
}  // namespace

std::string CDeviceKeyButtonUI::GetClass() const {
  return "DeviceKeyButton";
}

void* CDeviceKeyButtonUI::GetInterface(std::string_view name) {
  if (DuiLib::EqualsNoCase(name, "DeviceKeyButton")) return static_cast<CDeviceKeyButtonUI*>(this);
  if (DuiLib::EqualsNoCase(name, kDeviceKeyLightInterface))
    return static_cast<IDeviceKeyLight*>(this);
  return CButtonUI::GetInterface(name);
}

void CDeviceKeyButtonUI::SetKeyLight(uint32_t colour, int alpha, bool on) {
  // The preview sets every button each frame: only a button whose light changed is redrawn.
  if (m_lightColor == colour && m_lightAlpha == alpha && m_lightOn == on) return;
  m_lightColor = colour;
  m_lightAlpha = alpha;
  m_lightOn = on;
  Invalidate();
}

void CDeviceKeyButtonUI::SetKeyCaption(const std::string& tooltip, bool isDefault) {
  SetToolTip(tooltip);
  SetKeySetMarkHidden(isDefault);
}

void CDeviceKeyButtonUI::SetKeySetMarkHidden(bool hidden) {
  if (m_keySetMarkHidden == hidden) return;
  m_keySetMarkHidden = hidden;
  Invalidate();
}

void CDeviceKeyButtonUI::SetAttribute(std::string_view name, std::string_view value) {
  if (DuiLib::EqualsNoCase(name, "lightimage")) {
    m_lightImage = std::string(value);
    Invalidate();
  } else if (DuiLib::EqualsNoCase(name, "keysetimage")) {
    m_keySetImage = std::string(value);
    Invalidate();
  } else if (DuiLib::EqualsNoCase(name, "gmnametextcolor")) {
    // Layouts carry it; it changes nothing.
  } else {
    CButtonUI::SetAttribute(name, value);
  }
}

void CDeviceKeyButtonUI::DoEvent(DuiLib::TEventUI& event) {
  if (event.Type == DuiLib::UIEVENT_DBLCLICK) {
    if (DuiLib::CDuiRect(m_rcItem).Contains(event.ptMouse) && IsEnabled()) {
      m_uButtonState |= DuiLib::UISTATE_PUSHED | DuiLib::UISTATE_CAPTURED;
      if (m_pManager) m_pManager->SendNotify(this, "dbclick");
      Invalidate();
    }
    return;
  }
  CButtonUI::DoEvent(event);
}

DuiLib::ARGB CDeviceKeyButtonUI::LightArgb(int alpha) const {
  const uint32_t r = m_lightColor & 0xFF;
  const uint32_t g = (m_lightColor >> 8) & 0xFF;
  const uint32_t b = (m_lightColor >> 16) & 0xFF;
  return uint32_t(std::clamp(alpha, 0, 255)) << 24 | r << 16 | g << 8 | b;
}

void CDeviceKeyButtonUI::PaintStatusImage(DuiLib::IRenderContext& ctx) {
  m_captionPainted = false;
  const int alpha = std::clamp(m_lightAlpha, 0, 255);
  const bool lit = m_lightOn && alpha > 0;
  const std::string lightImage =
      lit ? DuiLib::ExistingImagePath(m_pManager, m_lightImage) : std::string();
  const int radius =
      DuiLib::ScaleDpi(m_pManager, m_nBorderRound > 0 ? m_nBorderRound : DuiLib::theme::kRadius);
  DuiLib::CDuiRect cap(m_rcItem);
  const int inset = DuiLib::ScaleDpi(m_pManager, 2);
  cap.Deflate(DuiLib::RECT{inset, inset, inset, inset});
  const DuiLib::ARGB under = lit && lightImage.empty() ? PlainStateColor() : 0;
  if ((under >> 24) == 0xFF) {
    // Over a plain opaque key the halo and the cap are mixed here and filled opaque: the preview
    // repaints every key at every frame, and opaque fills cost a fraction of blended ones.
    const DuiLib::ARGB halo = DuiLib::BlendColor(under, LightArgb(255), alpha / 3);
    DuiLib::CapTile tile;
    tile.rc = m_rcItem;
    tile.radius = radius;
    tile.outer = halo;
    tile.inset = inset;
    // A corner of a pixel or less is drawn square.
    tile.innerRadius = radius - inset > 1 ? radius - inset : 0;
    tile.inner = DuiLib::BlendColor(halo, LightArgb(255), alpha);
    // The caption goes with the cap in one picture, unless the key-set mark lies between them.
    const DuiLib::CDuiRect textRc(GetTextRect());
    if (m_keySetMarkHidden && !IsShowHtml() && !GetText().empty() && !textRc.IsEmpty()) {
      tile.text = GetText();
      tile.textRc = textRc;
      tile.textColor = CaptionColor();
      if (m_pManager) tile.font = m_pManager->GetFontInfo(GetFont());
      tile.textStyle = GetTextStyle();
      m_captionPainted = true;
    }
    ctx.DrawCapTile(tile);
  } else {
    CButtonUI::PaintStatusImage(ctx);
    if (lit) {
      // A soft halo over the whole key and the lit cap inside it.
      ctx.FillRoundRect(m_rcItem, radius, LightArgb(alpha / 3));
      if (!cap.IsEmpty()) ctx.FillRoundRect(cap, std::max(radius - inset, 0), LightArgb(alpha));
      if (!lightImage.empty()) ctx.DrawImage(m_rcItem, lightImage, alpha);
    }
  }
  if (!m_keySetMarkHidden) DuiLib::DrawImageAttr(ctx, m_pManager, m_rcItem, m_keySetImage);
}

DuiLib::ARGB CDeviceKeyButtonUI::CaptionColor() const {
  const int alpha = std::clamp(m_lightAlpha, 0, 255);
  if (m_lightOn && alpha > 0) {
    // Perceived brightness of the lit cap over the dark key.
    const uint32_t r = m_lightColor & 0xFF, g = (m_lightColor >> 8) & 0xFF,
                   b = (m_lightColor >> 16) & 0xFF;
    const uint32_t luma = (r * 299 + g * 587 + b * 114) / 1000 * uint32_t(alpha) / 255;
    if (luma > 150) return kDarkCaption;
  }
  return StateTextColor();
}

void CDeviceKeyButtonUI::PaintText(DuiLib::IRenderContext& ctx) {
  if (std::exchange(m_captionPainted, false)) return;
  DrawLabelText(ctx, GetText(), CaptionColor());
}

}  // namespace korvalen
