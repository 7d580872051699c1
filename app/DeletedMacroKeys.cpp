/*
 * Finds the profile document of a device whose keys play macros. Once a macro is deleted, it
 * rewrites key lists so that none names it. Other profiles' stored lists go through the document's
 * second ("other") slot; the device's working keys are changed directly.
 */
#include "app/DeletedMacroKeys.h"

#include <string>
#include <vector>

#include "common/DebugLog.h"
#include "device/MarovexKeyboardDevice.h"
#include "device/MarovexMouseDevice.h"
#include "profile/MacroKeyRenumbering.h"
#include "ui/DeviceProfileUI.h"

namespace korvalen {

CBasicProfiledata* MacroKeyDocument(CMarovexUSBDevice& device) {
  // The keyboard interface is tried before the mouse.
  if (auto* keyboard =
          static_cast<CMarovexKeyboardDevice*>(device.GetInterface("MarovexKeyboardDevice")))
    return &keyboard->Profile();
  if (auto* mouse = static_cast<CMarovexMouseDevice*>(device.GetInterface("MarovexMouseDevice")))
    return &mouse->Profile();
  return nullptr;
}

bool ForgetDeletedMacro(CMarovexUSBDevice& device, CBasicProfiledata& document,
                        const CDeviceProfileUI* profiles, int macro) {
  if (profiles) {
    const int current = profiles->GetSelectedIndex();
    for (int i = 0; i < profiles->GetProfileCount(); ++i) {
      if (i == current) continue;
      const std::string path = profiles->GetProfileFilePath(i);
      // The selected profile is skipped because its keys are the working keys handled below. A
      // profile is saved only when ForgetMacro changed it, and a failed save is logged while the
      // loop goes on.
      document.LoadOtherDocument(path);
      std::vector<KeyAssignmentRecord> other = document.GetOtherKeyList();
      if (!ForgetMacro(&other, macro)) continue;
      document.SetOtherKeyList(other);
      if (!document.SaveOther(path))
        DebugLog("the keys of %s still name the deleted macro\n", path.c_str());
    }
  }
  const std::vector<KeyAssignmentRecord> before = device.KeyAssignments();
  std::vector<KeyAssignmentRecord> keys = before;
  if (!ForgetMacro(&keys, macro)) return false;
  // Only keys whose assignment changed are sent; `before` and `keys` share the same indices.
  for (size_t key = 0; key < keys.size(); ++key)
    if (keys[key].assignment != before[key].assignment)
      device.SetKeyAssignment(static_cast<int>(key), keys[key].assignment);
  return true;
}

}  // namespace korvalen
