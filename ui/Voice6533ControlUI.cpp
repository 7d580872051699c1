/*
 * Implements the headset voice panel: numbered EQ options, band sliders, a custom EQ layout with a
 * name combo and edit, microphone and monitor option and slider pairs, and labels warning about
 * missing audio paths. Each method looks its controls up by name on every call. When a control is
 * missing, setters do nothing and getters return defaults: 0, -1, false or empty.
 */
#include "ui/Voice6533ControlUI.h"

#include "common/ConfLibApi.h"
#include "uilib/controls/UICombo.h"
#include "uilib/controls/UIListLabelElement.h"
#include "uilib/controls/UIOption.h"
#include "uilib/controls/UISlider.h"
#include "uilib/core/UIControlFactory.h"
#include "uilib/core/UIString.h"

namespace korvalen {

using namespace DuiLib;

namespace {
constexpr const char* kEqOptionPrefix = "6533_eq_option_";
constexpr const char* kBandPrefix = "6533_eq_hz_slider_";
}  // namespace

void RegisterVoice6533ControlClass() {
  CControlFactory::GetInstance()->RegistControl("CVoice6533ControlUI",
                                                [] { return new CVoice6533ControlUI; });
}

std::string CVoice6533ControlUI::GetClass() const {
  return "Voice6533ControlUI";
}

void* CVoice6533ControlUI::GetInterface(std::string_view name) {
  if (EqualsNoCase(name, "Voice6533Control")) return static_cast<CVoice6533ControlUI*>(this);
  if (EqualsNoCase(name, kHeadsetVoicePanelInterface))
    return static_cast<IHeadsetVoicePanel*>(this);
  return CHorizontalLayoutUI::GetInterface(name);
}

CControlUI* CVoice6533ControlUI::Find(std::string_view name) const {
  // const_cast because FindSubControl is not const; lookups do not change the panel.
  return const_cast<CVoice6533ControlUI*>(this)->FindSubControl(name);
}

COptionUI* CVoice6533ControlUI::Option(std::string_view name) const {
  CControlUI* c = Find(name);
  return c ? static_cast<COptionUI*>(c->GetInterface("Option")) : nullptr;
}

CSliderUI* CVoice6533ControlUI::Slider(std::string_view name) const {
  CControlUI* c = Find(name);
  return c ? static_cast<CSliderUI*>(c->GetInterface("Slider")) : nullptr;
}

// Options count from 1, so any n outside 1..kOptionCount, such as 0, leaves every option cleared.
void CVoice6533ControlUI::SelectEqOption(int n) {
  for (int i = 1; i <= kOptionCount; ++i) {
    if (COptionUI* option = Option(kEqOptionPrefix + std::to_string(i)))
      option->Selected(i == n, false);
  }
}

// Returns the lowest-numbered selected option, or 0 when none is selected or found.
int CVoice6533ControlUI::SelectedEqOption() {
  for (int i = 1; i <= kOptionCount; ++i) {
    if (COptionUI* option = Option(kEqOptionPrefix + std::to_string(i));
        option && option->IsSelected())
      return i;
  }
  return 0;
}

int CVoice6533ControlUI::BandSlider(int i) const {
  CSliderUI* slider = Slider(kBandPrefix + std::to_string(i));
  // Gives -1 when no slider carries that band number.
  return slider ? slider->GetValue() : -1;
}

void CVoice6533ControlUI::SetBandSlider(int i, int value) {
  if (CSliderUI* slider = Slider(kBandPrefix + std::to_string(i))) slider->SetValue(value);
}

void CVoice6533ControlUI::EnableCustomLayout(bool enabled) {
  if (CControlUI* layout = Find("custom_eq_option_layout")) layout->SetEnabled(enabled);
}

bool CVoice6533ControlUI::IsCustomLayoutEnabled() {
  CControlUI* layout = Find("custom_eq_option_layout");
  return layout && layout->IsEnabled();
}

// Replaces every item with one fixed-height label per name, in the given order, duplicates
// included.
void CVoice6533ControlUI::SetCustomNames(const std::vector<std::string>& names) {
  CControlUI* c = Find("custom_eq_name_combo");
  auto* combo = c ? static_cast<CComboUI*>(c->GetInterface("Combo")) : nullptr;
  if (!combo) return;
  combo->RemoveAll();
  for (const std::string& name : names) {
    auto* item = new CListLabelElementUI;
    item->SetText(name);
    item->SetFixedHeight(kComboItemHeight);
    combo->Add(item);
  }
}

std::vector<std::string> CVoice6533ControlUI::CustomNames() {
  std::vector<std::string> names;
  CControlUI* c = Find("custom_eq_name_combo");
  auto* combo = c ? static_cast<CComboUI*>(c->GetInterface("Combo")) : nullptr;
  if (!combo) return names;
  // Reads the labels back in combo order.
  for (int i = 0; i < combo->GetCount(); ++i)
    names.push_back(std::string(combo->GetItemAt(i)->GetText()));
  return names;
}

void CVoice6533ControlUI::SelectCustomName(int index) {
  CControlUI* c = Find("custom_eq_name_combo");
  auto* combo = c ? static_cast<CComboUI*>(c->GetInterface("Combo")) : nullptr;
  // When the index cannot be selected, such as one past the end, the combo falls back to index -1.
  // The name edit is cleared even without a combo.
  if (combo && !combo->SelectItem(index, false, false)) combo->SelectItem(-1, false, false);
  SetNameEditText("");
}

int CVoice6533ControlUI::SelectedCustomName() const {
  CControlUI* c = Find("custom_eq_name_combo");
  auto* combo = c ? static_cast<CComboUI*>(c->GetInterface("Combo")) : nullptr;
  return combo ? combo->GetCurSel() : -1;
}

std::string CVoice6533ControlUI::NameEditText() const {
  CControlUI* edit = Find("custom_eq_name_edit");
  return edit ? std::string(edit->GetText()) : std::string();
}

void CVoice6533ControlUI::SetNameEditText(const std::string& text) {
  if (CControlUI* edit = Find("custom_eq_name_edit")) edit->SetText(text);
}

// Each half is set on its own, so a missing option still lets the slider be set.
void CVoice6533ControlUI::ShowPair(std::string_view option, std::string_view slider, bool on,
                                   int level) {
  if (COptionUI* o = Option(option)) o->Selected(on, false);
  if (CSliderUI* s = Slider(slider)) s->SetValue(level);
}

void CVoice6533ControlUI::ShowMicrophone(bool on, int level) {
  ShowPair("6533_MicIn_option", "6533_MicIn_slider", on, level);
}

void CVoice6533ControlUI::ShowMonitor(bool on, int level) {
  ShowPair("6533_MicMoniter_option", "6533_MicMoniter_slider", on, level);
}

void CVoice6533ControlUI::ShowAudioPaths(const HeadsetAudioPaths& paths) {
  auto show = [this](const char* name, bool shown) {
    if (CControlUI* line = Find(name)) line->SetVisible(shown);
  };
  // The path labels need both a loaded library and a reported mask. Without either, all three are
  // hidden; without the library, only the library label shows.
  const bool known = paths.libraryLoaded && paths.mask.has_value();
  const int32_t mask = paths.mask.value_or(0);
  show("6533_path_library_label", !paths.libraryLoaded);
  // A label shows when its path bit is clear. With only kConfPathEqualiser set, the EQ label hides
  // and the microphone and monitor labels show.
  show("6533_path_eq_label", known && (mask & kConfPathEqualiser) == 0);
  show("6533_path_mic_label", known && (mask & kConfPathMicrophone) == 0);
  show("6533_path_monitor_label", known && (mask & kConfPathMonitor) == 0);
}

// False both for a hidden line and for a name that finds no control.
bool CVoice6533ControlUI::IsLineShown(std::string_view name) const {
  CControlUI* line = Find(name);
  return line && line->IsVisible();
}

}  // namespace korvalen
