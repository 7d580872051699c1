// The mouse page's resolution stage and report rate controls, and what the user's changes there
// do to the profile and the mouse.

#include <algorithm>
#include <string>

#include "device/MarovexMouseDevice.h"
#include "uilib/controls/UIEdit.h"
#include "uilib/controls/UIOption.h"
#include "uilib/controls/UISlider.h"

namespace korvalen {

namespace {

// For example, Named("DPI_slider_", 2) gives "DPI_slider_2".
std::string Named(const char* prefix, int n) {
  return prefix + std::to_string(n);
}

bool IsStage(int n) {
  return n >= 0 && n < kMouseStageCount;
}

}  // namespace

DuiLib::COptionUI* CMarovexMouseDevice::Option(const std::string& name) const {
  // FindSubControl is not const, hence the cast. The result is null when the control is missing.
  DuiLib::CControlUI* control = const_cast<CMarovexMouseDevice*>(this)->FindSubControl(name);
  return control ? static_cast<DuiLib::COptionUI*>(control->GetInterface("Option")) : nullptr;
}

DuiLib::CSliderUI* CMarovexMouseDevice::Slider(int n) const {
  DuiLib::CControlUI* control =
      const_cast<CMarovexMouseDevice*>(this)->FindSubControl(Named("DPI_slider_", n));
  return control ? static_cast<DuiLib::CSliderUI*>(control->GetInterface("Slider")) : nullptr;
}

std::optional<int> CMarovexMouseDevice::StageCpi(int position) const {
  if (!m_dpiScale) return std::nullopt;
  return m_dpiScale->PositionToCpi(position);
}

void CMarovexMouseDevice::ApplyScaleToControls() {
  if (!m_dpiScale) return;
  // The sliders run from 0 to maxPosition. For example, with maxPosition 100 and step 50, the
  // edits accept 0 to 5000.
  const int top = m_dpiScale->maxPosition;
  for (int n = 0; n < kMouseStageCount; ++n) {
    if (DuiLib::CSliderUI* slider = Slider(n)) {
      slider->SetMinValue(0);
      slider->SetMaxValue(top);
    }
    if (auto* edit = dynamic_cast<DuiLib::CEditUI*>(FindSubControl(Named("DPI_edit_", n)))) {
      edit->SetMinNum(0);
      edit->SetMaxNum(top * m_dpiScale->step);
    }
  }
}

void CMarovexMouseDevice::SetStageEnabled(int n, bool on) {
  if (DuiLib::CControlUI* layout = FindSubControl(Named("DPI_layout_", n))) layout->SetEnabled(on);
  if (DuiLib::COptionUI* check = Option(Named("DPI_enable_check_", n))) check->Selected(on, false);
  if (on) return;
  // The last enabled stage cannot be switched off.
  int selected = 0;
  DuiLib::COptionUI* last = nullptr;
  for (int i = 0; i < kMouseStageCount; ++i) {
    DuiLib::COptionUI* check = Option(Named("DPI_enable_check_", i));
    if (check && check->IsSelected()) {
      ++selected;
      last = check;
    }
  }
  if (selected == 1 && last) last->SetEnabled(false);
}

bool CMarovexMouseDevice::IsStageEnableSelected(int n) const {
  DuiLib::COptionUI* check = Option(Named("DPI_enable_check_", n));
  return check && check->IsSelected();
}

void CMarovexMouseDevice::ShowStageDpi(int n, int position) {
  DuiLib::CSliderUI* slider = Slider(n);
  // Without a slider nothing changes. Without an edit only the slider value changes, not the thumb
  // images or check states.
  if (!slider) return;
  slider->SetValue(position);
  DuiLib::CControlUI* edit = FindSubControl(Named("DPI_edit_", n));
  if (!edit) return;
  slider->SetAttribute("foreimage", "Control/SliderBar_BK1.png");
  // The active stage is the profile's, so it is shown as inactive when no profile is loaded.
  const bool active = IsProfileLoaded() && m_profile.GetStageActive() == n;
  const char* thumb = active ? "Control/SliderBar1_Thumb.png" : "Control/SliderBar2_Thumb.png";
  for (const char* attribute : {"thumbimage", "thumbhotimage", "thumbpushedimage"})
    slider->SetAttribute(attribute, thumb);
  // The active stage cannot be switched off.
  if (DuiLib::COptionUI* enable = Option(Named("DPI_enable_check_", n)))
    enable->SetEnabled(!active);
  if (DuiLib::COptionUI* select = Option(Named("DPI_select_check_", n)))
    select->Selected(active, false);
  // Without the mouse's scale the edit has no number to show.
  const std::optional<int> cpi = StageCpi(position);
  edit->SetText(cpi ? std::to_string(*cpi) : std::string());
}

int CMarovexMouseDevice::GetStageSliderPosition(int n) const {
  DuiLib::CSliderUI* slider = Slider(n);
  // The slider's value wins. Without a slider the stored dpiX is used, and 0 for a stage that has
  // none.
  if (slider) return slider->GetValue();
  return IsStage(n) && n < static_cast<int>(m_dpiStages.size())
             ? m_dpiStages[static_cast<size_t>(n)].dpiX
             : 0;
}

std::optional<int> CMarovexMouseDevice::DpiTextToPosition(int n) const {
  if (!m_dpiScale) return std::nullopt;
  DuiLib::CControlUI* edit =
      const_cast<CMarovexMouseDevice*>(this)->FindSubControl(Named("DPI_edit_", n));
  // A missing edit is converted as empty text.
  return m_dpiScale->TextToPosition(edit ? edit->GetText() : std::string());
}

uint32_t CMarovexMouseDevice::GetStageColour(int n) const {
  DuiLib::CControlUI* option =
      const_cast<CMarovexMouseDevice*>(this)->FindSubControl(Named("DPI_color_option_", n));
  // Returns 0 when there is no colour option.
  return option ? option->GetBkColor() : 0;
}

void CMarovexMouseDevice::SetStageColour(int n, uint32_t colour) {
  if (DuiLib::CControlUI* option = FindSubControl(Named("DPI_color_option_", n)))
    option->SetBkColor(colour);
}

void CMarovexMouseDevice::SetPollingRateOption(int n) {
  // An out-of-range rate selects option 0, without changing the stored rate.
  if (n < 0 || n >= kMouseReportRateOptions) n = 0;
  for (int i = 0; i < kMouseReportRateOptions; ++i)
    if (DuiLib::COptionUI* option = Option(Named("polling_rate_option_", i)))
      option->Selected(i == n, false);
}

void CMarovexMouseDevice::StoreStages() {
  // Each stage change is saved to the profile file and posted to the mouse as parameter block 0
  // with flag 1.
  m_profile.SetDpiStages(m_dpiStages);
  SaveProfile();
  WriteDeviceParams(0, 0, 1, 0, 0);
}

bool CMarovexMouseDevice::ChangeStagePosition(int n, int position) {
  // The position must fit the 16-bit dpiX, so it must be between 0 and 65535.
  if (!IsProfileLoaded() || !IsStage(n) || position < 0 || position > 0xFFFF) return false;
  ShowStageDpi(n, position);
  // Missing stages up to n are added as default-constructed DpiStage values.
  if (m_dpiStages.size() < static_cast<size_t>(n) + 1) m_dpiStages.resize(size_t(n) + 1);
  m_dpiStages[static_cast<size_t>(n)].dpiX = static_cast<uint16_t>(position);
  StoreStages();
  return true;
}

bool CMarovexMouseDevice::ChangeStageCpi(int n, int cpi) {
  if (!m_dpiScale || cpi < 0) return false;
  // The number is turned into a slider position by the mouse's scale; without a scale nothing
  // changes.
  return ChangeStagePosition(n, m_dpiScale->CpiToPosition(cpi));
}

bool CMarovexMouseDevice::ChangeStageEnabled(int n, bool on) {
  if (!IsProfileLoaded() || !IsStage(n)) return false;
  SetStageEnabled(n, on);
  // A stage past the stored ones is added before its flag is set.
  if (m_dpiStages.size() < static_cast<size_t>(n) + 1) m_dpiStages.resize(size_t(n) + 1);
  m_dpiStages[static_cast<size_t>(n)].active = on ? 1 : 0;
  StoreStages();
  return true;
}

bool CMarovexMouseDevice::ChangeStageColour(int n, uint32_t rgb) {
  if (!IsProfileLoaded() || !IsStage(n)) return false;
  // The alpha is forced and the top byte of rgb is dropped. For example, 0x7F112233 shows as
  // 0xFF112233, with red 0x11.
  SetStageColour(n, 0xFF000000u | (rgb & 0xFFFFFF));
  if (m_dpiStages.size() < static_cast<size_t>(n) + 1) m_dpiStages.resize(size_t(n) + 1);
  DpiStage& stage = m_dpiStages[static_cast<size_t>(n)];
  stage.red = static_cast<uint8_t>(rgb >> 16);
  stage.green = static_cast<uint8_t>(rgb >> 8);
  stage.blue = static_cast<uint8_t>(rgb);
  StoreStages();
  return true;
}

bool CMarovexMouseDevice::SelectStage(int n) {
  if (!IsProfileLoaded() || !IsStage(n)) return false;
  // The active stage is set first, so that ShowStageDpi draws the new thumbs and check states.
  m_profile.SetStageActive(n);
  for (int i = 0; i < kMouseStageCount; ++i)
    if (DuiLib::COptionUI* select = Option(Named("DPI_select_check_", i)))
      select->Selected(i == n, false);
  // Every stage's slider position is written back, so the stage list grows to kMouseStageCount.
  for (int i = 0; i < kMouseStageCount; ++i) {
    const int position = GetStageSliderPosition(i);
    ShowStageDpi(i, position);
    if (m_dpiStages.size() < static_cast<size_t>(i) + 1) m_dpiStages.resize(size_t(i) + 1);
    m_dpiStages[static_cast<size_t>(i)].dpiX = static_cast<uint16_t>(position);
  }
  StoreStages();
  return true;
}

bool CMarovexMouseDevice::ChangeReportRate(int n) {
  if (!IsProfileLoaded()) return false;
  if (n < 0 || n >= kMouseReportRateOptions) return false;
  SetPollingRateOption(n);
  // The option index itself is stored as the report rate.
  m_system.reportRate = static_cast<uint16_t>(n);
  m_profile.SetSystemSettings(m_system);
  SaveProfile();
  WriteDeviceParams(0, 0, 1, 0, 0);
  return true;
}

}  // namespace korvalen
