#pragma once
// The lighting panel of a device page: the mode, brightness, speed, direction, colour and
// rainbow of the device's light setting, the music colours, and on the keyboard the choice of
// per-key colour group. It shows what it is given and reads back what the user set; the main
// window routes the user's changes to the device (app/LightRouting.h).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "device/panel/DeviceLightingPanel.h"
#include "lighting/LightParams.h"
#include "profile/AudioLightSetting.h"
#include "uilib/controls/UIHorizontalLayout.h"

namespace DuiLib {
class CComboUI;
class CEditUI;
class COptionUI;
class CSliderUI;
class CColorPaletteUI;
}  // namespace DuiLib

namespace korvalen {

class CLightControlUI : public DuiLib::CHorizontalLayoutUI, public IDeviceLightingPanel {
 public:
  static constexpr int kItemHeight = 30;
  static constexpr int kLevelMaximum = 4;

  CLightControlUI();

  // UI library identity: class "LightControlUI", interface "LightControl".
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;

  // ---- Building ----
  // Device type of the page (1 keyboard, 2 mouse, 3 mouse pad, 7 headset).
  void SetDeviceType(int type) { m_deviceType = type; }
  int GetDeviceType() const { return m_deviceType; }
  // Empties the mode combo and adds one item per name (hidden items keep their index), and sets
  // the sliders' maxima.
  void FillModes(const std::vector<std::string>& names, const std::vector<bool>& visible,
                 int brightnessMaximum, int speedMaximum);
  // Whether the device takes part in the same-mode command at all.
  void SetSameModeSupported(int supported) { m_sameModeSupported = supported; }
  int GetSameModeSupported() const { return m_sameModeSupported; }

  // ---- The light setting, control by control ----
  // Selects without notification and updates the controls for the mode.
  void SetModeIndex(int mode);
  int GetModeIndex();
  void SetBrightness(int level);
  int GetBrightness();
  void SetSpeed(int level);
  int GetSpeed();
  void SetRed(int value);
  void SetGreen(int value);
  void SetBlue(int value);
  // The edits' texts as colour bytes (ui/ColourText.h).
  int GetRed();
  int GetGreen();
  int GetBlue();
  void SetZzccMode(int mode);
  int GetZzccMode();
  // Opaque 0xAARRGGBB; the getter gives opaque black without a palette.
  void SetPaletteColor(uint32_t argb);
  uint32_t GetPaletteColor();
  void SetRainbow(bool on);
  bool GetRainbow();
  // 1 selects "deng_FXL_check", 0 "deng_FXR_check".
  void SetDirection(int direction);
  // Background colour of "color_option_" + n; 0 when there is none.
  uint32_t GetPresetColor(int n);
  // Background of "deng_colordp_btn".
  void SetSwatchColor(uint32_t argb);
  uint32_t GetSwatchColor();
  // Shown only when the device supports it.
  void ShowSameMode(bool shown);
  // Enables and shows the groups the mode offers.
  void UpdateControls(int deviceType, int mode);
  void ShowLightSetting(const LightParams& params);
  // The edits, palette and swatch show the colour; the rainbow check is cleared.
  void ShowColour(uint8_t red, uint8_t green, uint8_t blue);
  // The light setting the panel showed last.
  const LightParams& ShownLightSetting() const { return m_shown; }

  // ---- Per-key colour groups (keyboard) ----
  void SetCustomGroup(int group);
  // -1 when nothing is selected.
  int GetCustomGroup();

  // ---- Music colours ----
  // Raise std::runtime_error when a control they need is missing from the layout.
  void SetAudioLightInfo(const AudioLightSetting& setting);
  AudioLightSetting GetAudioLightInfo(bool takeSwatchColour);
  uint32_t GetAudioPresetColor(int n);
  uint32_t GetAudioPaletteColor();
  std::string GetAudioEditText(int index);
  const AudioLightSetting& ShownAudioLightInfo() const { return m_audio; }

  // ---- What the device object sees ----
  void ShowMusicColour(const MusicColourWords& setting) override;
  MusicColourWords ReadMusicColour(bool takeSwatch) override;
  void FollowLightSetting(const LightRecordShown& record) override;

  static MusicColourWords WordsOf(const AudioLightSetting& setting);
  static AudioLightSetting AudioSettingOf(const MusicColourWords& words);

 private:
  DuiLib::CControlUI* Cached(DuiLib::CControlUI*& slot, std::string_view name);
  DuiLib::CComboUI* Combo(DuiLib::CControlUI*& slot, std::string_view name);
  DuiLib::CSliderUI* Slider(DuiLib::CControlUI*& slot, std::string_view name);
  DuiLib::COptionUI* Option(DuiLib::CControlUI*& slot, std::string_view name);
  DuiLib::CColorPaletteUI* Palette(DuiLib::CControlUI*& slot, std::string_view name);
  // A control that must be there; raises with `error` otherwise.
  DuiLib::CControlUI* Required(DuiLib::CControlUI*& slot, std::string_view name, const char* error);
  void EnableGroup(std::string_view name, bool enabled);
  void ShowGroup(std::string_view name, bool shown);
  void SetEditValue(DuiLib::CControlUI*& slot, std::string_view name, int value);
  int EditValue(DuiLib::CControlUI*& slot, std::string_view name);

  int m_deviceType = 0;
  int m_sameModeSupported = 0;
  LightParams m_shown;
  bool m_anyShown = false;
  AudioLightSetting m_audio;

  // Controls, looked up on first use.
  DuiLib::CControlUI* m_modeCombo = nullptr;
  DuiLib::CControlUI* m_brightnessSlider = nullptr;
  DuiLib::CControlUI* m_speedSlider = nullptr;
  DuiLib::CControlUI* m_editR = nullptr;
  DuiLib::CControlUI* m_editG = nullptr;
  DuiLib::CControlUI* m_editB = nullptr;
  DuiLib::CControlUI* m_zzccCombo = nullptr;
  DuiLib::CControlUI* m_customCombo = nullptr;
  DuiLib::CControlUI* m_palette = nullptr;
  DuiLib::CControlUI* m_swatch = nullptr;
  DuiLib::CControlUI* m_rainbowCheck = nullptr;
  DuiLib::CControlUI* m_leftCheck = nullptr;
  DuiLib::CControlUI* m_rightCheck = nullptr;
  DuiLib::CControlUI* m_sameMode = nullptr;
  DuiLib::CControlUI* m_audioModeCombo = nullptr;
  DuiLib::CControlUI* m_audioSwatch = nullptr;
  DuiLib::CControlUI* m_audioEditR = nullptr;
  DuiLib::CControlUI* m_audioEditG = nullptr;
  DuiLib::CControlUI* m_audioEditB = nullptr;
  DuiLib::CControlUI* m_audioRainbowCheck = nullptr;
  DuiLib::CControlUI* m_audioBkCheck = nullptr;
  DuiLib::CControlUI* m_audioFgCheck = nullptr;
  DuiLib::CControlUI* m_audioPalette = nullptr;
  DuiLib::CControlUI* m_preset = nullptr;
  DuiLib::CControlUI* m_audioPreset = nullptr;
};

// Registers "CLightControlUI" with the control factory.
void RegisterLightControlClass();

}  // namespace korvalen
