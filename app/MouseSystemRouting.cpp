/*
 * Connects the mouse's system-settings page to the desktop's own mouse settings. Clicks, slider
 * and check notifications from the page, and the key/value map taken by ChangeMouseSystemSettings,
 * all end in ApplyChange. ApplyChange reads the value from the page's controls, stores it in the
 * profile's system settings, saves the profile and passes the value to the desktop backend if the
 * backend offers it. The backend is chosen once per process by ProgramDesktopMouseSettings, unless
 * a test override is set. ShowDesktopOffers enables only the controls the backend can take, so the
 * page and the backend are expected to agree.
 */
#include "app/MouseSystemRouting.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>

#include "common/DebugLog.h"
#include "common/TextCompare.h"
#include "device/MarovexMouseDevice.h"
#include "device/MouseSystemPage.h"
#include "platform/IDesktopMouseSettings.h"
#include "platform/linux/DesktopMouseSettings.h"
#include "uilib/controls/UIOption.h"
#include "uilib/controls/UIProgress.h"
#include "uilib/core/UIString.h"

namespace korvalen {

using namespace DuiLib;

namespace {

// When non-null, ProgramDesktopMouseSettings returns this pointer and skips its own one-time
// choice of backend; the caller of SetDesktopMouseSettingsForTesting keeps ownership.
IDesktopMouseSettings* g_testDesktop = nullptr;

enum class Change { PointerSpeed, PointerPrecision, Scroll, DoubleClick };

// Takes the changed control's value into the profile's system settings, keeping every other
// field (the report rate included), saves the profile and hands the value to the desktop. Nothing
// goes to the mouse.
void ApplyChange(CMarovexMouseDevice& mouse, CMouseSystemPage& page, Change change,
                 IDesktopMouseSettings* desktop) {
  // The settings are copied out, changed in one field and written back whole, so fields this
  // change does not touch keep their stored values.
  CMouseProfiledata& profile = mouse.Profile();
  MouseSystemSettings s = profile.GetSystemSettings();
  // Without a backend, or for a setting the backend lacks, nothing is handed to the desktop, and
  // the change still counts as handed.
  auto offered = [desktop](DesktopMouseSetting setting) {
    return desktop && desktop->Offers(setting);
  };
  // Starts true so that a setting the desktop does not offer is not logged as refused; only a
  // backend call that returns false clears it.
  bool handed = true;
  switch (change) {
    case Change::PointerSpeed: {
      s.mouseSpeed = static_cast<uint16_t>(page.GetPointerSpeed());
      // The slider's bounds go with the speed so the backend can scale it; for example, 5 on a
      // 1..10 slider is passed as 5, 1, 10.
      const auto range = page.SliderRange(CMouseSystemPage::kPointerSpeed);
      if (offered(DesktopMouseSetting::PointerSpeed))
        handed = desktop->SetPointerSpeed(s.mouseSpeed, range[0], range[1]);
      break;
    }
    case Change::PointerPrecision:
      s.pointerPrecision = page.IsPointerPrecisionOn() ? 1 : 0;
      if (offered(DesktopMouseSetting::PointerPrecision))
        handed = desktop->SetPointerPrecision(s.pointerPrecision != 0);
      break;
    case Change::Scroll: {
      const int lines = page.GetScrollLines();
      const bool wholePage = page.IsScrollPageOn();
      // Both scroll controls are written back to the page as one pair before they are stored; the
      // wheel lines slider and the whole-page check feed one Scroll change.
      page.SetScrollControls(wholePage, lines);
      s.wheelScrollLines = static_cast<uint16_t>(lines);
      s.scrollPage = wholePage ? 1 : 0;
      if (offered(DesktopMouseSetting::WheelLines)) handed = desktop->SetWheelLines(lines);
      break;
    }
    case Change::DoubleClick:
      s.doubleClickTime = static_cast<uint16_t>(page.GetDoubleClickSpeed());
      if (offered(DesktopMouseSetting::DoubleClickTime))
        handed = desktop->SetDoubleClickTime(s.doubleClickTime);
      break;
  }
  // The profile is saved even when the desktop refused the value, so the stored profile can differ
  // from what the desktop uses.
  profile.SetSystemSettings(s);
  mouse.SaveProfile();
  if (!handed) DebugLog("mouse system settings: the desktop did not take the change");
}

// Uses the device's named interface rather than a cast, so a device that does not answer to
// "MarovexMouseDevice" gives null.
CMarovexMouseDevice* AsMouse(CMarovexUSBDevice* device) {
  return device ? static_cast<CMarovexMouseDevice*>(device->GetInterface("MarovexMouseDevice"))
                : nullptr;
}

// The match is exact and case-sensitive: "on", "1" and "true" give true, "off", "0" and "false"
// give false, and "ON" or "yes" is rejected without touching *on.
bool ParseOnOff(const std::string& text, bool* on) {
  if (text == "on" || text == "1" || text == "true") return *on = true, true;
  if (text == "off" || text == "0" || text == "false") return *on = false, true;
  return false;
}

// Only one to five ASCII digits are accepted, so signs, spaces and the empty string fail, and
// std::stoi cannot overflow because 99999 is the largest possible value.
bool ParseNumber(const std::string& text, int* value) {
  if (text.empty() || text.size() > 5 ||
      !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
    return false;
  *value = std::stoi(text);
  return true;
}

}  // namespace

// The first call without a test override probes the system, logs why it chose that backend and
// keeps it in a function static, so every later call returns the same pointer, which may be null
// if no backend was created.
IDesktopMouseSettings* ProgramDesktopMouseSettings() {
  if (g_testDesktop) return g_testDesktop;
  static std::once_flag once;
  static std::unique_ptr<IDesktopMouseSettings> session;
  std::call_once(once, [] {
    const DesktopChoice choice = ChooseDesktopMouseSettings(DesktopProbes::System());
    DebugLog("%s", choice.reason.c_str());
    session = CreateDesktopMouseSettings(choice);
  });
  return session.get();
}

// Passing null restores the backend chosen by ProgramDesktopMouseSettings.
void SetDesktopMouseSettingsForTesting(IDesktopMouseSettings* settings) {
  g_testDesktop = settings;
}

// A null desktop disables every control, and each row counts as offered or not on its own.
void ShowDesktopOffers(CMouseSystemPage& page, const IDesktopMouseSettings* desktop) {
  struct Row {
    CMouseSystemPage::Control control;
    DesktopMouseSetting setting;
  };
  // The whole-page check goes with the wheel lines: both are the desktop's wheel setting.
  static constexpr Row kRows[] = {
      {CMouseSystemPage::kPointerSpeed, DesktopMouseSetting::PointerSpeed},
      {CMouseSystemPage::kPointerPrecision, DesktopMouseSetting::PointerPrecision},
      {CMouseSystemPage::kScrollLines, DesktopMouseSetting::WheelLines},
      {CMouseSystemPage::kScrollPage, DesktopMouseSetting::WheelLines},
      {CMouseSystemPage::kDoubleClick, DesktopMouseSetting::DoubleClickTime},
  };
  // Counts rows, not settings, so a desktop offering only wheel lines enables two of the five rows
  // and shows "mouse_system_partly"; five of five clears the notice with an empty id.
  int offered = 0;
  for (const Row& row : kRows) {
    const bool on = desktop && desktop->Offers(row.setting);
    page.EnableControl(row.control, on);
    offered += on ? 1 : 0;
  }
  if (offered == 0)
    page.ShowNotice("mouse_system_unavailable");
  else if (offered < static_cast<int>(std::size(kRows)))
    page.ShowNotice("mouse_system_partly");
  else
    page.ShowNotice("");
}

// Returns true when the message was one of this page's and was handled, and sets *changed only
// when a profile value changed; choosing a settings page or opening the desktop panel leaves it
// false.
bool RouteMouseSystemNotify(CMarovexUSBDevice* active, TNotifyUI& msg, bool* changed) {
  *changed = false;
  if (!msg.pSender) return false;
  const std::string name = msg.pSender->GetName();
  CMarovexMouseDevice* mouse = AsMouse(active);
  // Clicks on "windowdeviceset_N" are handled before the mouse check, so they open the desktop
  // panel N even when the active device is not a mouse; a failure is only logged and the click
  // still counts as handled.
  if (msg.sType == DUI_MSGTYPE_CLICK) {
    const int n = IndexAfterPrefix(name, "windowdeviceset_");
    if (n < 0) return false;
    IDesktopMouseSettings* desktop = ProgramDesktopMouseSettings();
    if (!desktop || !desktop->OpenSettingsPanel(n))
      DebugLog("mouse system settings: no desktop settings program to open (%d)", n);
    return true;
  }
  // Every name checked below belongs to the mouse's page, so without a mouse the message is left
  // to other routers.
  if (!mouse) return false;
  const bool ours = msg.sType == DUI_MSGTYPE_SELECTCHANGED || msg.sType == DUI_MSGTYPE_VALUECHANGED;
  if (!ours) return false;
  IDesktopMouseSettings* desktop = nullptr;
  static constexpr const char* kNames[] = {"pointer_precision_check", "scrolls_page_check",
                                           "pointer_speed_slider", "scroll_speed_slider",
                                           "double_click_slider"};
  const bool pageSelector = IndexAfterPrefix(name, "mouse_device_seting_option_") >= 0;
  const bool setting = std::any_of(std::begin(kNames), std::end(kNames),
                                   [&](const char* n) { return EqualsNoCase(name, n); });
  // The name filter comes before the backend lookup and before the page is built, so unrelated
  // value and selection messages are not consumed and cause no probing.
  if (!pageSelector && !setting) return false;
  desktop = ProgramDesktopMouseSettings();
  CMouseSystemPage page(mouse);
  // A page selector change also refreshes the enabled controls and the notice, so the new page
  // shows what the desktop offers.
  if (msg.sType == DUI_MSGTYPE_SELECTCHANGED) {
    const int n = IndexAfterPrefix(name, "mouse_device_seting_option_");
    if (n >= 0) {
      page.SelectSettingsPage(n);
      ShowDesktopOffers(page, desktop);
      return true;
    }
    if (EqualsNoCase(name, "pointer_precision_check")) {
      ApplyChange(*mouse, page, Change::PointerPrecision, desktop);
    } else if (EqualsNoCase(name, "scrolls_page_check")) {
      ApplyChange(*mouse, page, Change::Scroll, desktop);
    } else {
      return false;
    }
    *changed = true;
    return true;
  }
  if (msg.sType == DUI_MSGTYPE_VALUECHANGED) {
    if (EqualsNoCase(name, "pointer_speed_slider")) {
      ApplyChange(*mouse, page, Change::PointerSpeed, desktop);
    } else if (EqualsNoCase(name, "scroll_speed_slider")) {
      ApplyChange(*mouse, page, Change::Scroll, desktop);
    } else if (EqualsNoCase(name, "double_click_slider")) {
      ApplyChange(*mouse, page, Change::DoubleClick, desktop);
    } else {
      return false;
    }
    *changed = true;
    return true;
  }
  return false;
}

// Reports the profile's stored values, not the desktop's live ones; the "desktop" entry is empty
// when there is no backend.
std::map<std::string, std::string> ReadMouseSystemSettings(CMarovexMouseDevice& mouse,
                                                           IDesktopMouseSettings* desktop) {
  const MouseSystemSettings s = mouse.Profile().GetSystemSettings();
  return {{"pointer-speed", std::to_string(s.mouseSpeed)},
          {"pointer-precision", s.pointerPrecision ? "on" : "off"},
          {"wheel-lines", std::to_string(s.wheelScrollLines)},
          {"scroll-page", s.scrollPage ? "on" : "off"},
          {"double-click", std::to_string(s.doubleClickTime)},
          {"desktop", desktop ? desktop->Name() : std::string()}};
}

// Either every entry is accepted and applied or nothing is changed: the first bad entry returns
// false with the reason in *error, which may be null; an empty map returns true and changes
// nothing.
bool ChangeMouseSystemSettings(CMarovexMouseDevice& mouse,
                               const std::map<std::string, std::string>& changes,
                               IDesktopMouseSettings* desktop, std::string* error) {
  CMouseSystemPage page(&mouse);
  struct Slider {
    const char* key;
    CMouseSystemPage::Control control;
    Change change;
  };
  static constexpr Slider kSliders[] = {
      {"pointer-speed", CMouseSystemPage::kPointerSpeed, Change::PointerSpeed},
      {"wheel-lines", CMouseSystemPage::kScrollLines, Change::Scroll},
      {"double-click", CMouseSystemPage::kDoubleClick, Change::DoubleClick},
  };
  struct Check {
    const char* key;
    CMouseSystemPage::Control control;
    Change change;
  };
  static constexpr Check kChecks[] = {
      {"pointer-precision", CMouseSystemPage::kPointerPrecision, Change::PointerPrecision},
      {"scroll-page", CMouseSystemPage::kScrollPage, Change::Scroll},
  };
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // Without a loaded profile there are no settings to change, so the call fails before any entry
  // is checked.
  if (!mouse.IsProfileLoaded()) return fail("no profile is loaded yet");
  // Every value is checked before any is taken.
  std::vector<std::pair<CMouseSystemPage::Control, int>> values;
  std::vector<Change> reactions;
  // std::map gives the keys in sorted order, so the reactions run in that order, not in the order
  // the caller built the map.
  for (const auto& [key, text] : changes) {
    const Slider* slider = nullptr;
    for (const Slider& s : kSliders)
      if (key == s.key) slider = &s;
    const Check* check = nullptr;
    for (const Check& c : kChecks)
      if (key == c.key) check = &c;
    if (slider) {
      int value = 0;
      const auto range = page.SliderRange(slider->control);
      // The control must exist on the page as well as the key being known, because the value is
      // written to that control and read back from it by ApplyChange.
      if (!page.Find(slider->control)) return fail("the page has no control for " + key);
      if (!ParseNumber(text, &value) || value < range[0] || value > range[1])
        return fail(key + " takes " + std::to_string(range[0]) + " to " + std::to_string(range[1]) +
                    ", not " + text);
      values.emplace_back(slider->control, value);
      reactions.push_back(slider->change);
    } else if (check) {
      bool on = false;
      if (!page.Find(check->control)) return fail("the page has no control for " + key);
      if (!ParseOnOff(text, &on)) return fail(key + " takes on or off, not " + text);
      values.emplace_back(check->control, on ? 1 : 0);
      reactions.push_back(check->change);
    } else {
      return fail("unknown setting " + key +
                  " (pointer-speed, pointer-precision, wheel-lines, scroll-page, double-click)");
    }
  }
  // All controls are set before any reaction runs, so when "wheel-lines" and "scroll-page" come
  // together, the two Scroll reactions both read the new pair and store the same values.
  for (const auto& [control, value] : values) {
    CControlUI* c = page.Find(control);
    // Check boxes are tried as options first; a slider is taken through its progress interface,
    // and a control with neither interface is left unchanged.
    if (auto* option = static_cast<COptionUI*>(c->GetInterface("Option")))
      option->Selected(value != 0, false);
    else if (auto* slider = static_cast<CProgressUI*>(c->GetInterface("Progress")))
      slider->SetValue(value);
  }
  // Each reaction reads its value back from the page, so the profile and the desktop get what the
  // controls hold after the writes above.
  for (Change change : reactions) ApplyChange(mouse, page, change, desktop);
  return true;
}

}  // namespace korvalen
