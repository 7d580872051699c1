#pragma once
// The mouse page's settings area: its page selector, and the system settings page (pointer
// speed and precision, wheel lines or a whole page, double-click speed). Controls are found by
// name below the mouse's panel on first use and kept; a missing control reads as 0 and takes
// nothing.

#include <array>
#include <string>
#include <string_view>

namespace DuiLib {
class CControlUI;
class CContainerUI;
}  // namespace DuiLib

namespace korvalen {

class CMouseSystemPage {
 public:
  enum Control {
    kSettingsLayout,    // "mouse_device_seting_layout"
    kOptionLayout,      // "mouse_option_layout"
    kPointerSpeed,      // "pointer_speed_slider"
    kPointerPrecision,  // "pointer_precision_check"
    kScrollLines,       // "scroll_speed_slider"
    kScrollPage,        // "scrolls_page_check"
    kDoubleClick,       // "double_click_slider"
    kNotice,            // "mouse_system_notice": what the desktop does not offer
    kControlCount
  };

  explicit CMouseSystemPage(DuiLib::CContainerUI* panel) : m_panel(panel) {}

  // Page n of the settings area (0 when n is not below the number of pages); the selector's
  // options follow without notifications.
  void SelectSettingsPage(int n);
  int GetPointerSpeed();
  bool IsPointerPrecisionOn();
  int GetScrollLines();
  bool IsScrollPageOn();
  // Both controls must be there; the check box changes without a notification.
  void SetScrollControls(bool page, int lines);
  int GetDoubleClickSpeed();
  // The slider's range; {0, 0} when the control is missing.
  std::array<int, 2> SliderRange(Control slider);

  // Enables or disables one of the four settings controls.
  void EnableControl(Control control, bool enabled);
  // Shows `textId` (a language text) on the notice line below the page, or hides it when empty.
  void ShowNotice(const std::string& textId);
  bool IsNoticeShown();

  DuiLib::CControlUI* Find(Control control);

 private:
  DuiLib::CContainerUI* m_panel;
  std::array<DuiLib::CControlUI*, kControlCount> m_controls{};
};

}  // namespace korvalen
