/*
 * Reaches the controls of the mouse settings area through Find, which looks each control up by
 * name below the panel and keeps the pointer in m_controls. The getters answer 0 or false when a
 * control is missing, and the setters then do nothing. SelectSettingsPage switches the tab layout
 * and moves the selector's options to match.
 */
#include "device/MouseSystemPage.h"

#include "uilib/controls/UILabel.h"
#include "uilib/controls/UIOption.h"
#include "uilib/controls/UIProgress.h"
#include "uilib/controls/UITabLayout.h"
#include "uilib/core/UIContainer.h"
#include "uilib/core/UIString.h"

namespace korvalen {

using namespace DuiLib;

namespace {

// Find indexes this array by the Control value, so the order of the names must follow the enum.
constexpr std::array<const char*, CMouseSystemPage::kControlCount> kNames = {
    "mouse_device_seting_layout", "mouse_option_layout", "pointer_speed_slider",
    "pointer_precision_check",    "scroll_speed_slider", "scrolls_page_check",
    "double_click_slider",        "mouse_system_notice"};

// A null control gives null instead of a call on it.
CProgressUI* AsSlider(CControlUI* control) {
  return control ? static_cast<CProgressUI*>(control->GetInterface("Progress")) : nullptr;
}

COptionUI* AsOption(CControlUI* control) {
  return control ? static_cast<COptionUI*>(control->GetInterface("Option")) : nullptr;
}

}  // namespace

CControlUI* CMouseSystemPage::Find(Control control) {
  CControlUI*& cached = m_controls[static_cast<size_t>(control)];
  // Only a found control is kept; one not found is looked up again on the next call. Without a
  // panel, every lookup answers null.
  if (!cached && m_panel) cached = m_panel->FindSubControl(kNames[static_cast<size_t>(control)]);
  return cached;
}

void CMouseSystemPage::SelectSettingsPage(int n) {
  CControlUI* found = Find(kSettingsLayout);
  auto* tabs = found ? static_cast<CTabLayoutUI*>(found->GetInterface("TabLayout")) : nullptr;
  if (!tabs) return;
  // A page out of range selects page 0.
  if (n < 0 || n >= tabs->GetCount()) n = 0;
  tabs->SelectItem(n);
  CControlUI* optionsControl = Find(kOptionLayout);
  auto* options = optionsControl
                      ? static_cast<CContainerUI*>(optionsControl->GetInterface("Container"))
                      : nullptr;
  if (!options) return;
  // The options are named by page number: page 2 looks for "mouse_device_seting_option_2".
  const std::string wanted = "mouse_device_seting_option_" + std::to_string(n);
  for (int i = 0; i < options->GetCount(); ++i) {
    CControlUI* child = options->GetItemAt(i);
    // Children that are not option controls are skipped.
    if (!child || child->GetClass() != "OptionUI") continue;
    // The option whose name matches, ignoring case, is selected and every other one is cleared;
    // the false argument keeps these changes from sending notifications.
    static_cast<COptionUI*>(child)->Selected(EqualsNoCase(child->GetName(), wanted), false);
  }
}

int CMouseSystemPage::GetPointerSpeed() {
  CProgressUI* slider = AsSlider(Find(kPointerSpeed));
  return slider ? slider->GetValue() : 0;
}

bool CMouseSystemPage::IsPointerPrecisionOn() {
  COptionUI* check = AsOption(Find(kPointerPrecision));
  return check && check->IsSelected();
}

int CMouseSystemPage::GetScrollLines() {
  CProgressUI* slider = AsSlider(Find(kScrollLines));
  return slider ? slider->GetValue() : 0;
}

bool CMouseSystemPage::IsScrollPageOn() {
  COptionUI* check = AsOption(Find(kScrollPage));
  return check && check->IsSelected();
}

void CMouseSystemPage::SetScrollControls(bool page, int lines) {
  COptionUI* check = AsOption(Find(kScrollPage));
  CProgressUI* slider = AsSlider(Find(kScrollLines));
  // If either control is missing, neither one is changed.
  if (!check || !slider) return;
  check->Selected(page, false);
  slider->SetValue(lines);
}

int CMouseSystemPage::GetDoubleClickSpeed() {
  CProgressUI* slider = AsSlider(Find(kDoubleClick));
  return slider ? slider->GetValue() : 0;
}

std::array<int, 2> CMouseSystemPage::SliderRange(Control control) {
  CProgressUI* slider = AsSlider(Find(control));
  if (!slider) return {0, 0};
  return {slider->GetMinValue(), slider->GetMaxValue()};
}

void CMouseSystemPage::EnableControl(Control control, bool enabled) {
  if (CControlUI* c = Find(control)) c->SetEnabled(enabled);
}

void CMouseSystemPage::ShowNotice(const std::string& textId) {
  CControlUI* notice = Find(kNotice);
  if (!notice) return;
  // An empty id leaves the old text in place and only hides the line.
  if (!textId.empty()) {
    notice->SetResourceText(true);
    notice->SetText(textId);
  }
  notice->SetVisible(!textId.empty());
}

bool CMouseSystemPage::IsNoticeShown() {
  CControlUI* notice = Find(kNotice);
  // This answers the control's own visible flag.
  return notice && notice->IsOwnVisible();
}

}  // namespace korvalen
