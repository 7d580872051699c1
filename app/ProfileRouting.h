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

// The profile operations of the buttons, after the user has confirmed them (and chosen the file
// of an import or export: `argument`). An operation that leaves another profile selected (add,
// delete, reset) switches the device to it. Returns what the panel's store answered.
enum class ProfileAction { Add, Delete, Copy, Reset, Import, Export };
struct ProfileActionContext {
  int screenWidth = 0;
  int screenHeight = 0;
  ProfileMessageFunction message;
};
struct ProfileResult;
ProfileResult RunProfileAction(CMarovexUSBDevice& device, CDeviceProfileUI& panel,
                               ProfileAction action, const std::string& argument,
                               const ProfileActionContext& context);

// "message_text_16" in the current language with its "%d" replaced by `count`.
std::string MacroOverflowText(int count);

}  // namespace korvalen
