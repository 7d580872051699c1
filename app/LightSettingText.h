#pragma once
// The light setting as scripts read and write it: every value as text ("mode" by name,
// "brightness" 0..4, "direction" left or right, "colour" RRGGBB, "rainbow" on or off), checked
// whole before anything is taken.

#include <string>
#include <vector>

#include "lighting/LightParams.h"
#include "lighting/LightingModes.h"
#include "platform/IDeviceApi.h"

namespace korvalen {

// The product's modes by number with their names; a mode whose effect another mode already
// names is called "mode-N".
std::vector<ApiLightMode> LightModeNames(LightingModeTable table);

ApiLightSetting LightSettingText(const LightParams& params, LightingModeTable table);

// Applies `changes` to `params`; on the first bad key or value returns InvalidArgument with a
// message naming it and leaves `params` as it was.
DeviceApiStatus ApplyLightSettingText(const ApiLightSetting& changes, LightingModeTable table,
                                      LightParams* params);

}  // namespace korvalen
