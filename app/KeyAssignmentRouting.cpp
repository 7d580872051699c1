/*
 * Connects a device's key assignment panel to key changes: the panel is found through the device's
 * sub-control, stores go straight to the device, and a change shows on the panel only for the
 * device's selected key.
 */
#include "app/KeyAssignmentRouting.h"

#include <vector>

#include "device/MarovexUSBDevice.h"
#include "ui/KeySetControlUI.h"

namespace korvalen {

CKeySetControlUI* KeySetPanelOf(CMarovexUSBDevice* device) {
  if (!device) return nullptr;
  DuiLib::CControlUI* item = device->FindSubControl("KeySetControlItem");
  return item ? static_cast<CKeySetControlUI*>(item->GetInterface("KeySetControl")) : nullptr;
}

bool StoreKeyAssignment(CMarovexUSBDevice& device, int key, const KeyAssignmentHalf& assignment) {
  return device.SetKeyAssignment(key, assignment);
}

void FollowKeyAssignment(CMarovexUSBDevice& device, int key) {
  CKeySetControlUI* panel = KeySetPanelOf(&device);
  if (!panel || key < 0 || device.GetSelectedKey() != key) return;
  const std::vector<KeyAssignmentRecord> keys = device.KeyAssignments();
  // The size check keeps a key beyond the current list from indexing it.
  if (key < static_cast<int>(keys.size())) panel->ShowRecord(keys[static_cast<size_t>(key)]);
}

}  // namespace korvalen
