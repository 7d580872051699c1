#pragma once
// A change of a device's light setting, from its lighting panel or from a script: the device
// leaves the synchronised effect, takes the setting, saves it to its profile, reloads its
// lighting and writes its settings to the product. The Change functions take the device's
// current setting, change one thing and apply it; the main window and the session bus both use
// them, so a script's change does exactly what the same change in the panel does.

#include <cstdint>
#include <functional>

#include "lighting/LightParams.h"
#include "profile/LightingLists.h"

namespace korvalen {

class CMarovexUSBDevice;

// The device's lighting lists: its kind's modes from default_light.json and its user lights.
LightingLists ReadDeviceLightingLists(const CMarovexUSBDevice& device);

void ApplyLightSetting(CMarovexUSBDevice& device, const LightParams& params, int screenWidth,
                       int screenHeight);

// The current setting with `change` applied, applied.
void ChangeLightSetting(CMarovexUSBDevice& device, const std::function<void(LightParams&)>& change,
                        int screenWidth, int screenHeight);

void ChangeLightMode(CMarovexUSBDevice& device, uint8_t mode, int screenWidth, int screenHeight);
// Levels above 4 are taken as 4.
void ChangeLightBrightness(CMarovexUSBDevice& device, int level, int screenWidth, int screenHeight);
void ChangeLightSpeed(CMarovexUSBDevice& device, int level, int screenWidth, int screenHeight);
// 1: the first direction option ("deng_FXL_check"), 0 the other.
void ChangeLightDirection(CMarovexUSBDevice& device, int direction, int screenWidth,
                          int screenHeight);
// A fixed colour ends the rainbow.
void ChangeLightColour(CMarovexUSBDevice& device, uint8_t red, uint8_t green, uint8_t blue,
                       int screenWidth, int screenHeight);
// One component (0 red, 1 green, 2 blue) of the fixed colour; also ends the rainbow.
void ChangeLightColourComponent(CMarovexUSBDevice& device, int component, uint8_t value,
                                int screenWidth, int screenHeight);
void ChangeLightRainbow(CMarovexUSBDevice& device, bool on, int screenWidth, int screenHeight);
// Sub-mode of the keyboard's zone mode.
void ChangeLightSubMode(CMarovexUSBDevice& device, uint8_t subMode, int screenWidth,
                        int screenHeight);

}  // namespace korvalen
