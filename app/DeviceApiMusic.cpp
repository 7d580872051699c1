// The device API's music lighting of the keyboard: on and off (light mode 29 and back), the
// music sub-mode, and which output is being recorded.

#include <charconv>

#include "app/AudioRecorImpl.h"
#include "app/DeviceApi.h"
#include "app/LightRouting.h"
#include "app/MainWnd.h"
#include "device/MarovexKeyboardDevice.h"
#include "lighting/KeyboardModeSteps.h"
#include "lighting/MusicLightSetting.h"
#include "ui/LightControlUI.h"

namespace korvalen {

namespace {

DeviceApiStatus Refuse(DeviceApiError error, std::string message) {
  return {error, std::move(message)};
}

// The mode music lighting goes back to: the one before it, or the first effect.
uint8_t ModeAfterMusic(const LightParams& p) {
  return p.oldMode >= 1 && p.oldMode <= 30 && p.oldMode != kKeyboardModeAudio ? p.oldMode : 1;
}

}  // namespace

DeviceApiResult<std::map<std::string, std::string>> CDeviceApi::GetMusicSettings(ApiFamily family) {
  DeviceApiResult<std::map<std::string, std::string>> out;
  Target target;
  if (out.status = FindTarget(family, &target); !out.ok()) return out;
  auto* keyboard = dynamic_cast<CMarovexKeyboardDevice*>(target.device);
  if (!keyboard) {
    out.status = Refuse(DeviceApiError::InvalidArgument,
                        "the " + std::string(ApiKindName(family)) + " has no music lighting");
    return out;
  }
  out.value["music"] = keyboard->CurrentLightParams().mode == kKeyboardModeAudio ? "on" : "off";
  out.value["mode"] = std::to_string(keyboard->MusicSetting().subMode);
  const CAudioRecorImpl* recorder = m_window.MusicRecorder();
  out.value["capture"] = recorder ? recorder->Device() : "";
  return out;
}

DeviceApiStatus CDeviceApi::SetMusicSettings(ApiFamily family,
                                             const std::map<std::string, std::string>& changes) {
  Target target;
  if (DeviceApiStatus status = FindTarget(family, &target); !status.ok()) return status;
  auto* keyboard = dynamic_cast<CMarovexKeyboardDevice*>(target.device);
  if (!keyboard)
    return Refuse(DeviceApiError::InvalidArgument,
                  "the " + std::string(ApiKindName(family)) + " has no music lighting");
  if (changes.empty()) return Refuse(DeviceApiError::InvalidArgument, "no music setting given");
  // Every value is checked before anything changes.
  std::optional<bool> on;
  std::optional<uint8_t> subMode;
  for (const auto& [key, value] : changes) {
    if (key == "music") {
      if (value != "on" && value != "off")
        return Refuse(DeviceApiError::InvalidArgument, "music: on or off, not \"" + value + "\"");
      on = value == "on";
    } else if (key == "mode") {
      int n = -1;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
      if (ec != std::errc{} || end != value.data() + value.size() || n < 0 ||
          n >= kMusicSubModeCount)
        return Refuse(DeviceApiError::InvalidArgument,
                      "mode: a music mode 0 to 6, not \"" + value + "\"");
      subMode = static_cast<uint8_t>(n);
    } else {
      return Refuse(DeviceApiError::InvalidArgument, "unknown music setting \"" + key + "\"");
    }
  }
  if (subMode) {
    // As the panel's music mode combo box does: the colours keep, the mode changes, all saved.
    AudioLightSetting s = CLightControlUI::AudioSettingOf(keyboard->GetMusicColour());
    s.audioMode = *subMode;
    const MusicColourWords words = CLightControlUI::WordsOf(s);
    keyboard->SetLightColor(words[0], words[1], words[2]);
    keyboard->Profile().SetAudioLightInfo(s);
    keyboard->SaveProfile();
  }
  if (on) {
    const LightParams current = keyboard->CurrentLightParams();
    const bool running = current.mode == kKeyboardModeAudio;
    if (*on && !running) {
      ChangeLightSetting(
          *keyboard,
          [](LightParams& p) {
            p.oldMode = p.mode;
            p.mode = kKeyboardModeAudio;
          },
          m_window.ScreenWidth(), m_window.ScreenHeight());
    } else if (!*on && running) {
      ChangeLightMode(*keyboard, ModeAfterMusic(current), m_window.ScreenWidth(),
                      m_window.ScreenHeight());
    }
  }
  m_window.FollowLightSetting(keyboard);
  Changed(family);
  return {};
}

}  // namespace korvalen
