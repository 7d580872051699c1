#pragma once
// Where a key's new assignment goes: the key assignment panel's Apply and the bus API's key set
// take the same path, so both end in the device's key list, the profile and the key captions.

#include "profile/KeyAssignmentRecord.h"

namespace korvalen {

class CMarovexUSBDevice;
class CKeySetControlUI;

// The key assignment panel ("KeySetControlItem") of a device's page, or null.
CKeySetControlUI* KeySetPanelOf(CMarovexUSBDevice* device);

// Key `key` of the device does `assignment` from now on (profile saved; the device itself gets
// it with the next save to the device). False outside the key list or before a profile loaded.
bool StoreKeyAssignment(CMarovexUSBDevice& device, int key, const KeyAssignmentHalf& assignment);

// A change made elsewhere (the bus API) to the key the device's panel shows: the panel shows it.
void FollowKeyAssignment(CMarovexUSBDevice& device, int key);

}  // namespace korvalen
