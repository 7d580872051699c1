#pragma once
// One key or LED of an on-screen device picture: a button that can be lit in an LED's colour,
// carry a mark for keys whose assignment differs from the default, and remember whether the last
// rubber-band selection of its select panel covered it.

#include <cstdint>
#include <string>

#include "device/panel/DeviceKeyLight.h"
#include "uilib/controls/UIButton.h"

namespace korvalen {

class CDeviceKeyButtonUI : public DuiLib::CButtonUI, public IDeviceKeyLight {
 public:
  // "DeviceKeyButton".
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;

  // colour is 0x00BBGGRR, alpha 0..255. Called for every lighting frame, so it requests no
  // repaint: whoever shows the frame redraws the picture.
  void SetKeyLight(uint32_t colour, int alpha, bool on) override;
  uint32_t GetLightColor() const override { return m_lightColor; }
  int GetLightAlpha() const override { return m_lightAlpha; }
  bool IsLightOn() const override { return m_lightOn; }
  bool IsKeyShown() const override { return const_cast<CDeviceKeyButtonUI*>(this)->IsVisible(); }

  void SetKeyCaption(const std::string& tooltip, bool isDefault) override;

  // Repaints only when the flag changes.
  void SetKeySetMarkHidden(bool hidden);
  bool IsKeySetMarkHidden() const { return m_keySetMarkHidden; }

  void SetBandSelected(int selected) { m_bandSelected = selected; }
  int IsBandSelected() const { return m_bandSelected; }

  const std::string& GetLightImage() const { return m_lightImage; }
  const std::string& GetKeySetImage() const { return m_keySetImage; }

  // "lightimage", "keysetimage"; "gmnametextcolor" is accepted and has no effect.
  void SetAttribute(std::string_view name, std::string_view value) override;
  // A double click inside the enabled button presses it and sends "dbclick".
  void DoEvent(DuiLib::TEventUI& event) override;
  // The button's own look, then the light (a glow in the LED colour, and the light picture when
  // there is one), then the key-set mark.
  void PaintStatusImage(DuiLib::IRenderContext& ctx) override;
  // The caption stays readable on a bright light.
  void PaintText(DuiLib::IRenderContext& ctx) override;

 private:
  DuiLib::ARGB LightArgb(int alpha) const;
  // The caption's colour: dark over a bright light.
  DuiLib::ARGB CaptionColor() const;

  std::string m_lightImage;
  std::string m_keySetImage;
  bool m_lightOn = false;
  uint32_t m_lightColor = 0x000000FF;
  int m_lightAlpha = 200;
  bool m_keySetMarkHidden = true;
  int m_bandSelected = 0;
  bool m_captionPainted = false;  // this paint drew the caption with the lit cap
};

}  // namespace korvalen
