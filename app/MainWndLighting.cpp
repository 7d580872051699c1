// The main window's routing of the lighting panel to the active device: the light setting, the
// music colours, the per-key colour groups and the same-mode command, and the panel of every
// device page built from the lighting lists.

#include <cctype>
#include <cstdlib>
#include <string>

#include "app/CustomColourRouting.h"
#include "app/LightRouting.h"
#include "app/MainWnd.h"
#include "common/DebugLog.h"
#include "device/DeviceType.h"
#include "device/MarovexKeyboardDevice.h"
#include "device/MarovexUSBDevice.h"
#include "profile/LightingLists.h"
#include "ui/ColorSelectWnd.h"
#include "ui/ColourText.h"
#include "ui/LightControlUI.h"
#include "uilib/controls/UIOption.h"
#include "uilib/core/UIString.h"

namespace korvalen {

using namespace DuiLib;

namespace {

constexpr int kLightingPage = 1;

// Index N of a control named `prefix` + N (the prefix compared without case, split at the last
// underscore); -1 when the name has another prefix. Text that is no number reads as 0.
int IndexedName(const std::string& name, std::string_view prefix) {
  const size_t cut = name.rfind('_');
  if (cut == std::string::npos || !EqualsNoCase(name.substr(0, cut + 1), prefix)) return -1;
  return std::atoi(name.c_str() + cut + 1);
}

}  // namespace

CLightControlUI* CMainWnd::LightPanelOf(CMarovexUSBDevice* device) {
  if (!device) return nullptr;
  CControlUI* item = device->FindSubControl("LightControlItem");
  return item ? static_cast<CLightControlUI*>(item->GetInterface("LightControl")) : nullptr;
}

CLightControlUI* CMainWnd::ActiveLightPanel() const {
  return LightPanelOf(ActiveDevice());
}

void CMainWnd::BindLightingPanel(CMarovexUSBDevice* device) {
  CLightControlUI* panel = LightPanelOf(device);
  if (!panel) return;
  const LightingLists lists = ReadDeviceLightingLists(*device);
  int type = device->GetDeviceType();
  if (type == DeviceType::KeyboardWireless) type = DeviceType::KeyboardWired;
  if (type == DeviceType::MouseWireless) type = DeviceType::MouseWired;
  panel->SetDeviceType(type);
  // Every family takes part in the same-mode command.
  panel->SetSameModeSupported(1);
  panel->FillModes(lists.ModeNames(), lists.ModeVisibility(), CLightControlUI::kLevelMaximum,
                   CLightControlUI::kLevelMaximum);
  device->SetLightingPanel(panel);
  panel->ShowLightSetting(device->CurrentLightParams());
  // Music colours start with the foreground being edited, as a loaded profile's do.
  MusicColourWords music = device->GetMusicColour();
  if (music == MusicColourWords{}) music[2] = 1;
  device->SetLightColor(music[0], music[1], music[2]);
}

void CMainWnd::FollowLightSetting(CMarovexUSBDevice* device) {
  CLightControlUI* panel = LightPanelOf(device);
  if (!panel) return;
  panel->FollowLightSetting(PackLightRecord(device->CurrentLightParams()));
  // The keyboard keeps its music colours in the profile: a profile loaded since shows its own.
  if (auto* keyboard = dynamic_cast<CMarovexKeyboardDevice*>(device);
      keyboard && keyboard->IsProfileLoaded()) {
    // The colour type is not compared: a stored setting always reads as editing the foreground,
    // while the panel may be editing the background.
    const MusicColourWords stored =
        CLightControlUI::WordsOf(keyboard->Profile().GetAudioLightInfo());
    const MusicColourWords& shown = keyboard->GetMusicColour();
    if (stored[0] != shown[0] || stored[1] != shown[1])
      keyboard->SetLightColor(stored[0], stored[1], stored[2]);
  }
}

// ---- Changes ------------------------------------------------------------------------------------

namespace {

// What every music colour change ends with: the device takes the setting, the keyboard keeps it
// in its profile, and the device's lighting is reloaded from the saved profile.
void StoreMusicColour(CMarovexUSBDevice& device, const MusicColourWords& words) {
  device.SetLightColor(words[0], words[1], words[2]);
  if (auto* keyboard = dynamic_cast<CMarovexKeyboardDevice*>(&device))
    keyboard->Profile().SetAudioLightInfo(CLightControlUI::AudioSettingOf(words));
  device.SaveProfile();
  device.ShowKeyAssignments();
}

// A new music colour from the palette or a swatch: the foreground (with the seven-colour flag
// off) or the background, whichever is being edited.
void TakeMusicColour(CMarovexUSBDevice& device, uint32_t argb) {
  AudioLightSetting s = CLightControlUI::AudioSettingOf(device.GetLightColor(true));
  if (s.colorType == 1) {
    s.fgRed = RedOf(argb), s.fgGreen = GreenOf(argb), s.fgBlue = BlueOf(argb);
    s.sevenColor = 0;
  } else {
    s.bkRed = RedOf(argb), s.bkGreen = GreenOf(argb), s.bkBlue = BlueOf(argb);
  }
  StoreMusicColour(device, CLightControlUI::WordsOf(s));
}

}  // namespace

void CMainWnd::PickColour(bool music) {
  CMarovexUSBDevice* device = ActiveDevice();
  CLightControlUI* panel = ActiveLightPanel();
  if (!device || !panel) return;
  uint32_t current = 0xFF000000;
  bool rainbowAvailable = false;
  if (music) {
    const AudioLightSetting s = CLightControlUI::AudioSettingOf(device->GetLightColor(true));
    current |= s.colorType == 1 ? uint32_t(s.fgRed) << 16 | uint32_t(s.fgGreen) << 8 | s.fgBlue
                                : uint32_t(s.bkRed) << 16 | uint32_t(s.bkGreen) << 8 | s.bkBlue;
  } else {
    const LightParams p = device->CurrentLightParams();
    current |= uint32_t(p.red) << 16 | uint32_t(p.green) << 8 | p.blue;
    // The dialog offers the rainbow where the mode does.
    if (CControlUI* check = m_pm.FindSubControlByName(panel, "deng_7color_check"))
      rainbowAvailable = check->IsVisible() && check->IsEnabled();
  }
  PickedColour picked;
  if (!korvalen::PickColour(GetHWND(), m_pm.GetDPIObj()->GetDPI(), current, rainbowAvailable,
                            &picked))
    return;
  if (music) {
    TakeMusicColour(*device, picked.colour);
  } else if (picked.rainbow) {
    ChangeLightRainbow(*device, true, m_screenWidth, m_screenHeight);
  } else {
    ChangeLightColour(*device, RedOf(picked.colour), GreenOf(picked.colour), BlueOf(picked.colour),
                      m_screenWidth, m_screenHeight);
  }
}

bool CMainWnd::OnLightingNotify(TNotifyUI& msg) {
  if (!msg.pSender) return false;
  const std::string name = msg.pSender->GetName();
  const std::string& type = msg.sType;
  CMarovexUSBDevice* device = ActiveDevice();
  CLightControlUI* panel = ActiveLightPanel();
  auto* keyboard = dynamic_cast<CMarovexKeyboardDevice*>(device);
  const int w = m_screenWidth, h = m_screenHeight;
  // The handlers below act on the active device and its panel; without them the notification is
  // still theirs, and nothing happens.
  const bool ready = device && panel;
  bool handled = true;

  if (type == DUI_MSGTYPE_ITEMSELECT && EqualsNoCase(name, "light_combo_modeSelect")) {
    const int mode = ready ? panel->GetModeIndex() : -1;
    if (mode >= 0) {
      ChangeLightMode(*device, static_cast<uint8_t>(mode), w, h);
      panel->SetModeIndex(mode);
    }
  } else if (type == DUI_MSGTYPE_ITEMSELECT && EqualsNoCase(name, "light_combo_ZZCCmodeSelect")) {
    const int sub = ready && keyboard ? panel->GetZzccMode() : -1;
    if (sub >= 0) ChangeLightSubMode(*device, static_cast<uint8_t>(sub), w, h);
  } else if (type == DUI_MSGTYPE_ITEMSELECT && EqualsNoCase(name, "light_combo_custommodeSelect")) {
    if (ready && keyboard) SelectCustomGroup(*keyboard, panel->GetCustomGroup(), w, h);
  } else if (type == DUI_MSGTYPE_ITEMSELECT && EqualsNoCase(name, "light_combo_audiomodeSelect")) {
    if (ready) StoreMusicColour(*device, device->GetLightColor(true));
  } else if (type == DUI_MSGTYPE_VALUECHANGED && EqualsNoCase(name, "deng_light_slider")) {
    if (ready) ChangeLightBrightness(*device, panel->GetBrightness(), w, h);
  } else if (type == DUI_MSGTYPE_VALUECHANGED && EqualsNoCase(name, "deng_speed_slider")) {
    if (ready) ChangeLightSpeed(*device, panel->GetSpeed(), w, h);
  } else if (type == DUI_MSGTYPE_COLORCHANGED && EqualsNoCase(name, "deng_Color_Pallet")) {
    if (ready) {
      const uint32_t c = panel->GetPaletteColor();
      ChangeLightColour(*device, RedOf(c), GreenOf(c), BlueOf(c), w, h);
      panel->ShowColour(RedOf(c), GreenOf(c), BlueOf(c));
    }
  } else if (type == DUI_MSGTYPE_COLORCHANGED && EqualsNoCase(name, "deng_audioColor_Pallet")) {
    if (ready) TakeMusicColour(*device, panel->GetAudioPaletteColor());
  } else if (type == DUI_MSGTYPE_KILLFOCUS &&
             (EqualsNoCase(name, "deng_edit_R") || EqualsNoCase(name, "deng_edit_G") ||
              EqualsNoCase(name, "deng_edit_B"))) {
    if (ready) {
      const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name.back())));
      const int component = c == 'R' ? 0 : c == 'G' ? 1 : 2;
      const uint8_t value = ColourByteOfText(msg.pSender->GetText());
      // The edit shows the value taken: "300" becomes "255", an empty edit "0".
      msg.pSender->SetText(std::to_string(value));
      ChangeLightColourComponent(*device, component, value, w, h);
      const LightParams p = device->CurrentLightParams();
      panel->ShowColour(p.red, p.green, p.blue);
    }
  } else if (type == DUI_MSGTYPE_KILLFOCUS &&
             (EqualsNoCase(name, "deng_audioedit_R") || EqualsNoCase(name, "deng_audioedit_G") ||
              EqualsNoCase(name, "deng_audioedit_B"))) {
    if (ready) {
      const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name.back())));
      const int component = c == 'R' ? 0 : c == 'G' ? 1 : 2;
      const uint8_t value = ColourByteOfText(msg.pSender->GetText());
      msg.pSender->SetText(std::to_string(value));
      AudioLightSetting s = CLightControlUI::AudioSettingOf(device->GetLightColor(false));
      uint8_t* fg[] = {&s.fgRed, &s.fgGreen, &s.fgBlue};
      uint8_t* bk[] = {&s.bkRed, &s.bkGreen, &s.bkBlue};
      *(s.colorType == 1 ? fg : bk)[component] = value;
      StoreMusicColour(*device, CLightControlUI::WordsOf(s));
    }
  } else if (type == DUI_MSGTYPE_SELECTCHANGED && EqualsNoCase(name, "deng_7color_check")) {
    if (ready) ChangeLightRainbow(*device, panel->GetRainbow(), w, h);
  } else if (type == DUI_MSGTYPE_SELECTCHANGED &&
             (EqualsNoCase(name, "deng_FXL_check") || EqualsNoCase(name, "deng_FXR_check"))) {
    // Grouped options: the one becoming selected carries the change.
    auto* option = static_cast<COptionUI*>(msg.pSender->GetInterface("Option"));
    if (ready && option && option->IsSelected())
      ChangeLightDirection(*device, EqualsNoCase(name, "deng_FXL_check") ? 1 : 0, w, h);
  } else if (type == DUI_MSGTYPE_SELECTCHANGED && EqualsNoCase(name, "deng_7audiocolor_check")) {
    if (ready) StoreMusicColour(*device, device->GetLightColor(true));
  } else if (type == DUI_MSGTYPE_SELECTCHANGED && (EqualsNoCase(name, "audio_BkColor_check") ||
                                                   EqualsNoCase(name, "audio_FgColor_check"))) {
    // Reading the checks switches the colour being edited.
    if (ready) StoreMusicColour(*device, device->GetLightColor(false));
  } else if (type == "click_select_end" && (EqualsNoCase(name, "device_key_light") ||
                                            EqualsNoCase(name, "mouse_device_key_light"))) {
    // Keys are painted one click at a time: the end of a drag over them changes nothing.
  } else {
    handled = false;
  }
  if (handled && ready) {
    FollowLightSetting(device);
    NotifyDeviceChanged(device);
  }
  return handled;
}

bool CMainWnd::OnLightingClick(TNotifyUI& msg) {
  if (!msg.pSender) return false;
  const std::string name = msg.pSender->GetName();
  CMarovexUSBDevice* device = ActiveDevice();
  CLightControlUI* panel = ActiveLightPanel();
  auto* keyboard = dynamic_cast<CMarovexKeyboardDevice*>(device);
  const int w = m_screenWidth, h = m_screenHeight;
  const bool ready = device && panel;

  int n = -1;
  if ((n = IndexedName(name, "color_option_")) >= 0) {
    if (ready) {
      const uint32_t c = panel->GetPresetColor(n);
      ChangeLightColour(*device, RedOf(c), GreenOf(c), BlueOf(c), w, h);
      panel->ShowColour(RedOf(c), GreenOf(c), BlueOf(c));
    }
  } else if ((n = IndexedName(name, "audiocolor_option_")) >= 0) {
    if (ready) TakeMusicColour(*device, panel->GetAudioPresetColor(n));
  } else if ((n = IndexedName(name, "key_")) >= 0) {
    // On the lighting page a key click paints the key; other pages use key clicks otherwise.
    if (!keyboard || !panel || keyboard->GetFunctionPage() != kLightingPage) return false;
    PaintCustomKeyFromPanel(*keyboard, n, panel->GetCustomGroup());
  } else if (EqualsNoCase(name, "custom_bright_color_btn") ||
             EqualsNoCase(name, "custom_off_color_btn")) {
    if (keyboard && panel)
      FillCustomKeysFromPanel(*keyboard, EqualsNoCase(name, "custom_bright_color_btn"),
                              panel->GetCustomGroup());
  } else if (EqualsNoCase(name, "deng_same_mode")) {
    StartLightingSync();
    for (const auto& devices : m_kindDevices)
      for (CMarovexUSBDevice* d : devices) FollowLightSetting(d);
  } else if (EqualsNoCase(name, "Close_bkColor_btn")) {
    if (device) StoreMusicColour(*device, device->GetLightColor(true));
  } else if (EqualsNoCase(name, "deng_colordp_btn")) {
    PickColour(false);
  } else if (EqualsNoCase(name, "deng_audiocolordp_btn")) {
    PickColour(true);
  } else {
    return false;
  }
  if (ready) {
    FollowLightSetting(device);
    NotifyDeviceChanged(device);
  }
  return true;
}

}  // namespace korvalen
