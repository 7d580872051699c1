// The keyboard's settings page: the controls that show polling rate, key flags and repeat
// settings, and what the user's changes there do to the profile and the keyboard.

#include <algorithm>
#include <string>

#include "device/MarovexKeyboardDevice.h"
#include "uilib/controls/UIOption.h"
#include "uilib/controls/UISlider.h"
#include "uilib/core/UIResourceManager.h"

namespace korvalen {

namespace {

// Both the polling-rate group and the repeat-delay group have four options, named with the
// suffixes _0 to _3.
constexpr int kOptionCount = 4;
// Each repeat-delay option adds 250 ms. Option n shows 250 × (n + 1), so option 0 shows 250ms and
// option 3 shows 1000ms.
constexpr int kRepeatDelayStepMs = 250;

// Folds an out-of-range index to 0, so -1 or 4 selects the first option and is stored as 0.
int OptionIndex(int n) {
  return n >= 0 && n < kOptionCount ? n : 0;
}

std::string Text(const std::string& id) {
  return DuiLib::CResourceManager::GetInstance()->GetText(id);
}

}  // namespace

// FindSubControl is not const, hence the cast. A name with no control gives null, and every caller
// below skips a null option.
DuiLib::COptionUI* CMarovexKeyboardDevice::Option(const std::string& name) const {
  DuiLib::CControlUI* control = const_cast<CMarovexKeyboardDevice*>(this)->FindSubControl(name);
  return control ? static_cast<DuiLib::COptionUI*>(control->GetInterface("Option")) : nullptr;
}

// Selects option n and clears the other three. Only the page changes, not m_system or the
// keyboard.
void CMarovexKeyboardDevice::SetPollingRateOption(int n) {
  n = OptionIndex(n);
  for (int i = 0; i < kOptionCount; ++i)
    if (DuiLib::COptionUI* option = Option("polling_rate_option_" + std::to_string(i)))
      option->Selected(i == n, false);
}

void CMarovexKeyboardDevice::SetWinLockOption(bool on) {
  if (DuiLib::COptionUI* option = Option("winlockflag_option")) option->Selected(on, false);
}

bool CMarovexKeyboardDevice::IsWinLockSelected() const {
  DuiLib::COptionUI* option = Option("winlockflag_option");
  // A missing control reads as not selected.
  return option && option->IsSelected();
}

void CMarovexKeyboardDevice::SetWFlagOption(bool on) {
  if (DuiLib::COptionUI* option = Option("wflag_option")) option->Selected(on, false);
}

bool CMarovexKeyboardDevice::IsWFlagSelected() const {
  DuiLib::COptionUI* option = Option("wflag_option");
  return option && option->IsSelected();
}

void CMarovexKeyboardDevice::Set6KeyOption(bool on) {
  if (DuiLib::COptionUI* option = Option("6flag_option")) option->Selected(on, false);
}

bool CMarovexKeyboardDevice::Is6KeySelected() const {
  DuiLib::COptionUI* option = Option("6flag_option");
  return option && option->IsSelected();
}

void CMarovexKeyboardDevice::SetRepeatRate(int value) {
  DuiLib::CControlUI* control = FindSubControl("repeat_rate_slider");
  if (auto* slider =
          control ? static_cast<DuiLib::CSliderUI*>(control->GetInterface("Slider")) : nullptr)
    slider->SetValue(value);
}

int CMarovexKeyboardDevice::GetRepeatRate() const {
  DuiLib::CControlUI* control =
      const_cast<CMarovexKeyboardDevice*>(this)->FindSubControl("repeat_rate_slider");
  auto* slider =
      control ? static_cast<DuiLib::CSliderUI*>(control->GetInterface("Slider")) : nullptr;
  // Without the slider, the value stored in m_system is returned instead.
  return slider ? slider->GetValue() : m_system.repeat;
}

void CMarovexKeyboardDevice::SetRepeatDelayOption(int n) {
  n = OptionIndex(n);
  for (int i = 0; i < kOptionCount; ++i)
    if (DuiLib::COptionUI* option = Option("repeat_delay_check_" + std::to_string(i)))
      option->Selected(i == n, false);
  // With n = 2 the label reads the Repeat_Delay_Time text followed by 750ms.
  if (DuiLib::CControlUI* label = FindSubControl("repeat_delay_time_label1"))
    label->SetText(Text("Repeat_Delay_Time") + std::to_string(kRepeatDelayStepMs * (n + 1)) + "ms");
}

void CMarovexKeyboardDevice::ClearRepeatTest() {
  if (DuiLib::CControlUI* box = FindSubControl("repeat_input_richedit")) box->SetText("");
}

void CMarovexKeyboardDevice::SetRepeatTestTip() {
  if (DuiLib::CControlUI* box = FindSubControl("repeat_input_richedit"))
    box->SetToolTip(Text("Repeat_input_text"));
}

// Every Change method and RestoreDefaults returns false here without touching the page, m_system
// or the keyboard.
bool CMarovexKeyboardDevice::CanChangeSettings() const {
  return IsProfileLoaded();
}

// Callers set m_system first; this copies it into the profile and saves the profile.
void CMarovexKeyboardDevice::StoreSystemSettings() {
  m_profile.SetSystemSettings(m_system);
  SaveProfile();
}

bool CMarovexKeyboardDevice::ChangePollingRate(int n) {
  if (!CanChangeSettings()) return false;
  n = OptionIndex(n);
  SetPollingRateOption(n);
  // The option index 0..3 is stored, not a rate.
  m_system.pollingRate = static_cast<uint16_t>(n);
  // The profile must hold the new value before WriteDeviceParams, which reloads m_system from the
  // profile before encoding the parameter block.
  StoreSystemSettings();
  WriteDeviceParams(0, 0, 0, 0, 0);
  return true;
}

bool CMarovexKeyboardDevice::ChangeKeyFlag(KeyFlag flag, bool on) {
  if (!CanChangeSettings()) return false;
  // A flag outside these three cases changes nothing, yet the profile is still saved and the block
  // still written.
  switch (flag) {
    case KeyFlag::WinLock:
      SetWinLockOption(on);
      m_system.winFlag = on ? 1 : 0;
      break;
    case KeyFlag::W:
      SetWFlagOption(on);
      m_system.wFlag = on ? 1 : 0;
      break;
    case KeyFlag::SixKey:
      Set6KeyOption(on);
      m_system.key6Flag = on ? 1 : 0;
      break;
  }
  StoreSystemSettings();
  WriteDeviceParams(0, 0, 0, 0, 0);
  return true;
}

bool CMarovexKeyboardDevice::ChangeRepeatRate(int value) {
  // The value must fit the 16-bit field, 0 to 65535. It goes to the profile only, with no write to
  // the keyboard here.
  if (!CanChangeSettings() || value < 0 || value > 0xFFFF) return false;
  SetRepeatRate(value);
  m_system.repeat = static_cast<uint16_t>(value);
  StoreSystemSettings();
  return true;
}

bool CMarovexKeyboardDevice::ChangeRepeatDelay(int n) {
  if (!CanChangeSettings()) return false;
  n = OptionIndex(n);
  SetRepeatDelayOption(n);
  m_system.repeatDelay = static_cast<uint16_t>(n);
  StoreSystemSettings();
  return true;
}

bool CMarovexKeyboardDevice::RestoreDefaults() {
  if (!CanChangeSettings()) return false;
  // After the reload the key map goes to page 0 and the parameter block to profile 0.
  ReloadProfile();
  WriteCurrentKeyMap(0);
  WriteDeviceParams(0, 0, 0, 0, 0);
  return true;
}

}  // namespace korvalen
