/*
 * Maps function tab names to page numbers, builds the macro overflow message and carries out the
 * profile switch and the profile buttons' operations on the active device. RunProfileAction lets
 * the panel perform the operation and reads the store's answer. When the operation selected
 * another profile, it calls ApplySelectedProfile, which reselects that profile, loads it into the
 * device and then writes parameters, macros and key map in that order.
 */
#include "app/ProfileRouting.h"

#include "common/DebugLog.h"
#include "common/TextCompare.h"
#include "device/MarovexUSBDevice.h"
#include "profile/ProfileStore.h"
#include "ui/DeviceProfileUI.h"
#include "uilib/core/UIResourceManager.h"

namespace korvalen {

using namespace DuiLib;

int FunctionPageOfTab(std::string_view name) {
  for (size_t i = 0; i < CDeviceProfileUI::kTabNames.size(); ++i)
    if (EqualsNoCase(name, CDeviceProfileUI::kTabNames[i])) return static_cast<int>(i) + 1;
  return 0;
}

std::string MacroOverflowText(int count) {
  std::string text = CResourceManager::GetInstance()->GetText("message_text_16");
  // Only the one placeholder is filled; the text is never used as a format of its own.
  size_t at = text.find("%d");
  // With "%d macros" and 3 the result is "3 macros"; a text without "%d" comes back unchanged.
  if (at != std::string::npos) text.replace(at, 2, std::to_string(count));
  return text;
}

bool ApplySelectedProfile(CMarovexUSBDevice& device, CDeviceProfileUI& panel, int screenWidth,
                          int screenHeight, const ProfileMessageFunction& message) {
  int index = panel.GetSelectedIndex();
  if (!panel.SelectProfile(index)) return false;
  device.SetCurrentProfileId(panel.GetCurrentProfileId());
  DebugLog("切换配置 %s\n", panel.GetCurrentProfileId().c_str());
  device.LoadProfile();
  // Missing macros are dropped before the used ones are collected for the macro download below.
  device.DropMissingMacros();
  device.ShowProfile();
  device.WriteDeviceParams(0, 0, 1, screenWidth, screenHeight);
  int result = device.WriteMacroData(device.CollectUsedMacros());
  if (message) {
    // -1 shows the text id "message_text_7", a positive result is a count shown through
    // MacroOverflowText, and 0 shows nothing.
    if (result == -1) message("message_text_7", true);
    if (result > 0) message(MacroOverflowText(result), false);
  }
  device.WriteCurrentKeyMap(0);
  return true;
}

ProfileResult RunProfileAction(CMarovexUSBDevice& device, CDeviceProfileUI& panel,
                               ProfileAction action, const std::string& argument,
                               const ProfileActionContext& context) {
  bool switchTo = false;
  switch (action) {
    case ProfileAction::Add:
      // The new profile is selected, so the device goes over to it.
      switchTo = panel.AddProfile();
      break;
    case ProfileAction::Delete:
      // The device must not go on writing a profile file that was just deleted.
      switchTo = panel.DeleteProfile();
      break;
    case ProfileAction::Copy:
      panel.CopyProfile();
      break;
    case ProfileAction::Reset:
      switchTo = panel.ResetProfile(device.DefaultProfilePath());
      break;
    case ProfileAction::Import:
      panel.ImportProfile(argument);
      break;
    case ProfileAction::Export:
      panel.ExportProfile(argument);
      break;
  }
  // The store's answer is read before any switch runs. Copy, Import and Export never switch, and a
  // false return from the switch is not passed on.
  ProfileResult result = panel.LastResult();
  if (switchTo)
    ApplySelectedProfile(device, panel, context.screenWidth, context.screenHeight, context.message);
  return result;
}

}  // namespace korvalen
