#pragma once
// The mouse's system settings page as the main window and the bus API drive it: the page
// selector, the four settings (kept in the profile's "SystemStages", handed to the desktop where
// it takes them) and the two buttons that open the desktop's own settings.

#include <map>
#include <string>

#include "uilib/core/UIBase.h"

namespace korvalen {

class CMarovexUSBDevice;
class CMarovexMouseDevice;
class CMouseSystemPage;
class IDesktopMouseSettings;

// The session's desktop settings, chosen on first use; a test puts its own in place (nullptr
// goes back to the session's).
IDesktopMouseSettings* ProgramDesktopMouseSettings();
void SetDesktopMouseSettingsForTesting(IDesktopMouseSettings* settings);

// A reaction of the page to `msg` on the active device, with the session's desktop settings;
// false when `msg` is none of them. `changed` tells whether the mouse's settings changed.
bool RouteMouseSystemNotify(CMarovexUSBDevice* active, DuiLib::TNotifyUI& msg, bool* changed);

// Disables the controls whose setting the desktop does not take, and says so on the page.
void ShowDesktopOffers(CMouseSystemPage& page, const IDesktopMouseSettings* desktop);

// What korvalenctl and the bus read and set: "pointer-speed", "pointer-precision" (on|off),
// "wheel-lines", "scroll-page" (on|off), "double-click", and "desktop" (read only: whose
// settings take them, "" for none). Setting moves the page's controls and runs the same
// reactions as the window; every value is checked before any is taken.
std::map<std::string, std::string> ReadMouseSystemSettings(CMarovexMouseDevice& mouse,
                                                           IDesktopMouseSettings* desktop);
bool ChangeMouseSystemSettings(CMarovexMouseDevice& mouse,
                               const std::map<std::string, std::string>& changes,
                               IDesktopMouseSettings* desktop, std::string* error);

}  // namespace korvalen
