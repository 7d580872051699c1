#pragma once
// The headset's audio panel: the 13 equaliser options (12 presets and the custom curve), ten band
// sliders, the custom curve combo with its name edit and buttons, microphone and side-tone, and
// the lines that say which of these settings reach the headset on this system. It only shows
// what the headset device decides (device/panel/HeadsetAudioPanels.h).

#include <string>
#include <string_view>
#include <vector>

#include "device/panel/HeadsetAudioPanels.h"
#include "uilib/controls/UIHorizontalLayout.h"

namespace DuiLib {
class COptionUI;
class CSliderUI;
}  // namespace DuiLib

namespace korvalen {

class CVoice6533ControlUI : public DuiLib::CHorizontalLayoutUI, public IHeadsetVoicePanel {
 public:
  static constexpr int kOptionCount = 13;
  static constexpr int kBandCount = 10;
  static constexpr int kComboItemHeight = 30;

  // UI library identity: class "Voice6533ControlUI", interface "Voice6533Control".
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;

  void SelectEqOption(int n) override;
  // The option selected now (1..13), 0 for none.
  int SelectedEqOption();
  int BandSlider(int i) const override;
  void SetBandSlider(int i, int value) override;
  void EnableCustomLayout(bool enabled) override;
  bool IsCustomLayoutEnabled();
  void SetCustomNames(const std::vector<std::string>& names) override;
  std::vector<std::string> CustomNames();
  void SelectCustomName(int index) override;
  int SelectedCustomName() const override;
  std::string NameEditText() const override;
  void SetNameEditText(const std::string& text);
  void ShowMicrophone(bool on, int level) override;
  void ShowMonitor(bool on, int level) override;
  void ShowAudioPaths(const HeadsetAudioPaths& paths) override;
  // Whether a line of the paths is shown: "6533_path_library_label", "6533_path_eq_label", ...
  bool IsLineShown(std::string_view name) const;

 private:
  DuiLib::CControlUI* Find(std::string_view name) const;
  DuiLib::COptionUI* Option(std::string_view name) const;
  DuiLib::CSliderUI* Slider(std::string_view name) const;
  void ShowPair(std::string_view option, std::string_view slider, bool on, int level);
};

void RegisterVoice6533ControlClass();

}  // namespace korvalen
