#pragma once
// The light setting as scripts read and write it: every value as text ("mode" by name,
// "brightness" 0..4, "direction" left or right, "colour" RRGGBB, "rainbow" on or off), checked
// whole before anything is taken.

#include <string>
#include <vector>

#include "lighting/LightParams.h"
#include "lighting/LightingModes.h"
#include "platform/IDeviceApi.h"
#include "profile/LightingLists.h"

namespace korvalen {

// The product's modes by number with their names; a mode whose effect another mode already
// names is called "mode-N".
std::vector<ApiLightMode> LightModeNames(LightingModeTable table);
// The modes the lighting panel lists (default_light.json), the hidden ones left out: the mode
// number is the position, the name the listed name in lower case with "-" for spaces ("Colour
// cycle" is "colour-cycle"); a name given twice or empty is "mode-N".
std::vector<ApiLightMode> LightModeNames(const std::vector<LightModeEntry>& listed);

ApiLightSetting LightSettingText(const LightParams& params, const std::vector<ApiLightMode>& modes);
ApiLightSetting LightSettingText(const LightParams& params, LightingModeTable table);

// Applies `changes` to `params`; on the first bad key or value returns InvalidArgument with a
// message naming it and leaves `params` as it was.
DeviceApiStatus ApplyLightSettingText(const ApiLightSetting& changes,
                                      const std::vector<ApiLightMode>& modes, LightParams* params);
DeviceApiStatus ApplyLightSettingText(const ApiLightSetting& changes, LightingModeTable table,
                                      LightParams* params);

}  // namespace korvalen
