#pragma once
// What the main window does with the profile panel of the active device: the page of a function
// tab and the profile switch, which applies the panel's selected profile to the device.

#include <functional>
#include <string>
#include <string_view>

namespace korvalen {

class CMarovexUSBDevice;
class CDeviceProfileUI;

// Page 1..8 of a function tab name (deng, key, macro, system, cursor, 6533_voice, magic,
// Virtual7.1), letter case ignored; 0 for any other name.
int FunctionPageOfTab(std::string_view name);

// Shows a text: a language text id when textIsId, else literal text.
using ProfileMessageFunction = std::function<void(const std::string& text, bool textIsId)>;

// The profile switch: selects the panel's selected profile again (recording it in the list),
// hands its identifier to the device, reloads and applies the profile, downloads the macros its
// key list uses and writes the key map. Returns false when the panel has no selection.
bool ApplySelectedProfile(CMarovexUSBDevice& device, CDeviceProfileUI& panel, int screenWidth,
                          int screenHeight, const ProfileMessageFunction& message);

// "message_text_16" in the current language with its "%d" replaced by `count`.
std::string MacroOverflowText(int count);

}  // namespace korvalen
