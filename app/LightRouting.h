#pragma once
// A change of a device's light setting, from its lighting panel or from a script: the device
// leaves the synchronised effect, takes the setting, saves it to its profile, reloads its
// lighting and writes its settings to the product.

#include "lighting/LightParams.h"

namespace korvalen {

class CMarovexUSBDevice;

void ApplyLightSetting(CMarovexUSBDevice& device, const LightParams& params, int screenWidth,
                       int screenHeight);

}  // namespace korvalen
