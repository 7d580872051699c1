#pragma once
// What a dialog does when the display's scaling changes, after taking the new DPI: its scaled
// assets again, the window moved and sized to the rectangle the system suggests, a new layout.

#include "uilib/core/UIWindow.h"

namespace korvalen {

// `suggested` is the message's LPARAM (a RECT*, or 0 for none).
void FollowDpiChange(DuiLib::WindowImplBase& window, DuiLib::LPARAM suggested);

}  // namespace korvalen
