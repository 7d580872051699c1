// The device API's music lighting of the keyboard: on and off (light mode 29 and back), the
// music sub-mode, which output is being recorded, and the music styles of "AudioFile.json".

#include <array>
#include <charconv>
#include <optional>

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

// Reads and changes the music lighting of a keyboard; any other device is refused once FindTarget
// has resolved it. GetMusicSettings reports on or off, the sub-mode, the recorded output and each
// style's name and colour, reloading the styles through the window every time. SetMusicSettings
// checks every pair before acting. It then applies them in a fixed order: the styles are saved
// first, then the sub-mode, then on or off. FollowLightSetting and Changed run last.
DeviceApiStatus Refuse(DeviceApiError error, std::string message) {
  return {error, std::move(message)};
}

// The mode music lighting goes back to: the one before it, or the first effect.
uint8_t ModeAfterMusic(const LightParams& p) {
  // An old mode outside 1 to 30, or the music mode itself, falls back to 1: oldMode 12 gives 12,
  // oldMode 0 gives 1.
  return p.oldMode >= 1 && p.oldMode <= 30 && p.oldMode != kKeyboardModeAudio ? p.oldMode : 1;
}

// A whole number lo..hi written as plain digits, or nothing.
std::optional<int> NumberIn(const std::string& text, int lo, int hi) {
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The whole text must be the number: "7" passes, while "7 " and "x7" fail, and so does anything
  // out of range.
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || n < lo || n > hi)
    return std::nullopt;
  return n;
}

// "R,G,B", each 0..9.
std::optional<std::array<uint8_t, 3>> StyleColour(const std::string& text) {
  std::array<uint8_t, 3> out{};
  size_t start = 0;
  for (size_t c = 0; c < 3; ++c) {
    // The third part runs to the end of the text. So "3,0,9" gives {3,0,9}, "3,0" lacks a second
    // comma, and "3,0,9,1" fails because its last part is "9,1".
    const size_t comma = c < 2 ? text.find(',', start) : text.size();
    if (comma == std::string::npos) return std::nullopt;
    const auto n = NumberIn(text.substr(start, comma - start), 0, CAudioStyleInfo::kMaxChannel);
    if (!n) return std::nullopt;
    out[c] = static_cast<uint8_t>(*n);
    start = comma + 1;
  }
  return out;
}

// Writes a colour in the form StyleColour reads.
std::string StyleColourText(const std::array<uint8_t, 3>& colour) {
  return std::to_string(colour[0]) + "," + std::to_string(colour[1]) + "," +
         std::to_string(colour[2]);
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
  // capture is empty when the window has no recorder.
  out.value["capture"] = recorder ? recorder->Device() : "";
  // Styles are numbered 1..4 here, as their tabs and name keys are.
  m_window.LoadMusicStyles();
  const CAudioStyleInfo& styles = m_window.MusicStyles();
  // selected counts from 0, so it is reported plus 1.
  out.value["style"] = std::to_string(styles.selected + 1);
  for (size_t i = 0; i < CAudioStyleInfo::kStyles; ++i) {
    out.value["style-name-" + std::to_string(i + 1)] = styles.names[i];
    out.value["style-colour-" + std::to_string(i + 1)] = StyleColourText(styles.colours[i]);
  }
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
  std::optional<int> style;
  std::optional<std::string> styleName;
  std::optional<std::array<uint8_t, 3>> styleColour;
  for (const auto& [key, value] : changes) {
    if (key == "music") {
      if (value != "on" && value != "off")
        return Refuse(DeviceApiError::InvalidArgument, "music: on or off, not \"" + value + "\"");
      on = value == "on";
    } else if (key == "mode") {
      // The sub-mode is read with from_chars directly and must be digits only, from 0 up to
      // kMusicSubModeCount - 1.
      int n = -1;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
      if (ec != std::errc{} || end != value.data() + value.size() || n < 0 ||
          n >= kMusicSubModeCount)
        return Refuse(DeviceApiError::InvalidArgument,
                      "mode: a music mode 0 to 6, not \"" + value + "\"");
      subMode = static_cast<uint8_t>(n);
    } else if (key == "style") {
      style = NumberIn(value, 1, CAudioStyleInfo::kStyles);
      if (!style)
        return Refuse(DeviceApiError::InvalidArgument,
                      "style: a music style 1 to 4, not \"" + value + "\"");
    } else if (key == "style-name") {
      // Any text is taken as a name; an empty one becomes the style's default name below.
      styleName = value;
    } else if (key == "style-colour") {
      styleColour = StyleColour(value);
      if (!styleColour)
        return Refuse(DeviceApiError::InvalidArgument,
                      "style-colour: R,G,B each 0 to 9, not \"" + value + "\"");
    } else {
      return Refuse(DeviceApiError::InvalidArgument, "unknown music setting \"" + key + "\"");
    }
  }
  if (style || styleName || styleColour) {
    // As the style editor does: the style named becomes the selected one and takes the edits;
    // without one the selected style does.
    m_window.LoadMusicStyles();
    CAudioStyleInfo styles = m_window.MusicStyles();
    if (style) styles.selected = static_cast<uint8_t>(*style - 1);
    // target is the style just selected, or the one already selected when no style was given.
    const size_t target = styles.selected;
    if (styleName)
      styles.names[target] =
          styleName->empty() ? DefaultStyleName(static_cast<int>(target)) : *styleName;
    if (styleColour) styles.colours[target] = *styleColour;
    // A failed save returns before the sub-mode or on and off are touched.
    if (!m_window.StoreMusicStyles(styles))
      return Refuse(DeviceApiError::WriteFailed, "the music styles could not be saved");
  }
  if (subMode) {
    // As the panel's music mode combo box does: the colours keep, the mode changes, all saved.
    AudioLightSetting s = CLightControlUI::AudioSettingOf(keyboard->GetMusicColour());
    s.audioMode = *subMode;
    const MusicColourWords words = CLightControlUI::WordsOf(s);
    // The same setting goes to the device as colour words and into the profile, which is then
    // saved.
    keyboard->SetLightColor(words[0], words[1], words[2]);
    keyboard->Profile().SetAudioLightInfo(s);
    keyboard->SaveProfile();
  }
  if (on) {
    const LightParams current = keyboard->CurrentLightParams();
    const bool running = current.mode == kKeyboardModeAudio;
    // Only a real change acts. Turning on records the current mode as oldMode, so turning off can
    // return to it through ModeAfterMusic; on while already on, or off while off, does nothing
    // here.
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
  // FollowLightSetting and Changed run for any accepted change, even one that only edited a style.
  m_window.FollowLightSetting(keyboard);
  Changed(family);
  return {};
}

}  // namespace korvalen
