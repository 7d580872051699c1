#pragma once
// The headset's voice changer panel: the enable option, the four effect options in their layout
// (enabled only while the changer is on), and a line when the changer does not reach the headset.

#include <string>
#include <string_view>

#include "device/panel/HeadsetAudioPanels.h"
#include "uilib/controls/UIHorizontalLayout.h"

namespace DuiLib {
class COptionUI;
}

namespace korvalen {

class CMagicControlUI : public DuiLib::CHorizontalLayoutUI, public IHeadsetMagicPanel {
 public:
  static constexpr int kEffectCount = 4;

  // UI library identity: class "MagicControlUI", interface "MagicControl".
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;

  void ShowMagicEnabled(bool on) override;
  bool IsMagicEnabledShown();
  void SelectMagicOption(int n) override;
  int SelectedMagicOption();
  void ShowAudioPaths(const HeadsetAudioPaths& paths) override;
  bool IsPathLineShown();

 private:
  DuiLib::COptionUI* Option(std::string_view name);
};

void RegisterMagicControlClass();

}  // namespace korvalen
