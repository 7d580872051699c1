#pragma once
// What the headset device object needs from the two audio panels of its page: the equaliser and
// microphone panel ("Voice6533ControlItem") and the voice changer panel ("MagicControlItem").
// The panel controls implement them; the device never sees their controls.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvalen {

inline constexpr const char* kHeadsetVoicePanelInterface = "HeadsetVoicePanel";
inline constexpr const char* kHeadsetMagicPanelInterface = "HeadsetMagicPanel";

// Which settings reach the headset on this system, as the configuration library reports it.
struct HeadsetAudioPaths {
  bool libraryLoaded = false;   // false: nothing reaches the headset, the profile keeps all
  std::optional<int32_t> mask;  // ConfHardwarePath bits; none when the library does not say
};

class IHeadsetVoicePanel {
 public:
  virtual ~IHeadsetVoicePanel() = default;
  // Selects equaliser option n (1..13) and clears the others; 0 selects none.
  virtual void SelectEqOption(int n) = 0;
  // Slider i (0..9) value; -1 for a missing slider.
  virtual int BandSlider(int i) const = 0;
  virtual void SetBandSlider(int i, int value) = 0;
  virtual void EnableCustomLayout(bool enabled) = 0;
  // The custom curve combo: its names and selection (-1 none); selecting clears the name edit.
  virtual void SetCustomNames(const std::vector<std::string>& names) = 0;
  virtual void SelectCustomName(int index) = 0;
  virtual int SelectedCustomName() const = 0;
  virtual std::string NameEditText() const = 0;
  virtual void ShowMicrophone(bool on, int level) = 0;
  virtual void ShowMonitor(bool on, int level) = 0;
  virtual void ShowAudioPaths(const HeadsetAudioPaths& paths) = 0;
};

class IHeadsetMagicPanel {
 public:
  virtual ~IHeadsetMagicPanel() = default;
  // The enable option and the effect options' layout.
  virtual void ShowMagicEnabled(bool on) = 0;
  // Selects "magic_option_" + n (1..4); 0 selects none.
  virtual void SelectMagicOption(int n) = 0;
  virtual void ShowAudioPaths(const HeadsetAudioPaths& paths) = 0;
};

}  // namespace korvalen
