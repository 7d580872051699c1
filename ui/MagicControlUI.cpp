/*
 * Implements the headset voice-changer panel as a layout control that also answers for the headset
 * magic panel interface, so callers asking for that interface receive this object. Each method
 * looks up its named child option or label and does nothing when the skin lacks it.
 */
#include "ui/MagicControlUI.h"

#include "common/ConfLibApi.h"
#include "uilib/controls/UIOption.h"
#include "uilib/core/UIControlFactory.h"
#include "uilib/core/UIString.h"

namespace korvalen {

using namespace DuiLib;

void RegisterMagicControlClass() {
  CControlFactory::GetInstance()->RegistControl("CMagicControlUI",
                                                [] { return new CMagicControlUI; });
}

std::string CMagicControlUI::GetClass() const {
  return "MagicControlUI";
}

void* CMagicControlUI::GetInterface(std::string_view name) {
  if (EqualsNoCase(name, "MagicControl")) return static_cast<CMagicControlUI*>(this);
  if (EqualsNoCase(name, kHeadsetMagicPanelInterface))
    return static_cast<IHeadsetMagicPanel*>(this);
  return CHorizontalLayoutUI::GetInterface(name);
}

COptionUI* CMagicControlUI::Option(std::string_view name) {
  CControlUI* c = FindSubControl(name);
  return c ? static_cast<COptionUI*>(c->GetInterface("Option")) : nullptr;
}

void CMagicControlUI::ShowMagicEnabled(bool on) {
  if (COptionUI* option = Option("magic_enable_option")) option->Selected(on, false);
  // The effect options' layout is enabled or disabled along with the enable option.
  if (CControlUI* layout = FindSubControl("magic_option_layout")) layout->SetEnabled(on);
}

bool CMagicControlUI::IsMagicEnabledShown() {
  COptionUI* option = Option("magic_enable_option");
  return option && option->IsSelected();
}

void CMagicControlUI::SelectMagicOption(int n) {
  // Selects option n and clears the rest; an n outside 1 to 4, such as 0, clears all four.
  for (int i = 1; i <= kEffectCount; ++i) {
    if (COptionUI* option = Option("magic_option_" + std::to_string(i)))
      option->Selected(i == n, false);
  }
}

int CMagicControlUI::SelectedMagicOption() {
  // The first selected option's number, or 0 when none is selected or none exist.
  for (int i = 1; i <= kEffectCount; ++i) {
    if (COptionUI* option = Option("magic_option_" + std::to_string(i));
        option && option->IsSelected())
      return i;
  }
  return 0;
}

void CMagicControlUI::ShowAudioPaths(const HeadsetAudioPaths& paths) {
  // The line shows when the library is not loaded, or when a mask is present without the
  // voice-changer bit; a loaded library with no mask hides it. E.g. mask 0 shows the line.
  const bool kept = !paths.libraryLoaded ||
                    (paths.mask.has_value() && (*paths.mask & kConfPathVoiceChanger) == 0);
  if (CControlUI* line = FindSubControl("magic_path_label")) line->SetVisible(kept);
}

bool CMagicControlUI::IsPathLineShown() {
  CControlUI* line = FindSubControl("magic_path_label");
  return line && line->IsVisible();
}

}  // namespace korvalen
