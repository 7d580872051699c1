/*
 * Every light change takes one read-modify-apply path. A Change function builds a small edit, and
 * ChangeLightSetting runs it on a copy of the device's current parameters. ApplyLightSetting then
 * pushes the result through the device in a fixed order. Fields an edit does not touch keep their
 * current values. Level inputs are clamped rather than refused, so a caller can pass any integer.
 */
#include "app/LightRouting.h"

#include <algorithm>

#include "device/MarovexUSBDevice.h"

namespace korvalen {

namespace {

constexpr int kTopLevel = 4;

// Clamps to 0..kTopLevel: -2 gives 0, 9 gives 4, and 3 stays 3.
uint8_t Level(int level) {
  return static_cast<uint8_t>(std::clamp(level, 0, kTopLevel));
}

}  // namespace

// The default mode list comes from default_light.json in the default data folder. The user lights
// come from "<stem>.config" in the user data folder, picked by the device's kind index.
LightingLists ReadDeviceLightingLists(const CMarovexUSBDevice& device) {
  return ReadLightingLists(device.DefaultDataFolder() + "default_light.json",
                           device.UserDataFolder() + device.GetLightingFileStem() + ".config",
                           device.GetKindIndex());
}

// Lighting on the command channel is resumed first. The setting is then stored, saved to the
// profile, key assignments are shown, and the parameters are written to the device with the given
// screen size, in that order.
void ApplyLightSetting(CMarovexUSBDevice& device, const LightParams& params, int screenWidth,
                       int screenHeight) {
  device.CommandChannel().SetLightingSuspended(false);
  device.StoreLightParams(params);
  device.SaveProfile();
  device.ShowKeyAssignments();
  device.WriteDeviceParams(0, 0, 1, screenWidth, screenHeight);
}

void ChangeLightSetting(CMarovexUSBDevice& device, const std::function<void(LightParams&)>& change,
                        int screenWidth, int screenHeight) {
  // Example: ChangeLightSpeed with level 7 copies the current parameters, sets speed to 4 and
  // applies them with mode, colour and brightness unchanged.
  LightParams params = device.CurrentLightParams();
  change(params);
  ApplyLightSetting(device, params, screenWidth, screenHeight);
}

void ChangeLightMode(CMarovexUSBDevice& device, uint8_t mode, int screenWidth, int screenHeight) {
  ChangeLightSetting(
      device, [mode](LightParams& p) { p.mode = mode; }, screenWidth, screenHeight);
}

void ChangeLightBrightness(CMarovexUSBDevice& device, int level, int screenWidth,
                           int screenHeight) {
  ChangeLightSetting(
      device, [level](LightParams& p) { p.brightness = Level(level); }, screenWidth, screenHeight);
}

void ChangeLightSpeed(CMarovexUSBDevice& device, int level, int screenWidth, int screenHeight) {
  ChangeLightSetting(
      device, [level](LightParams& p) { p.speed = Level(level); }, screenWidth, screenHeight);
}

void ChangeLightDirection(CMarovexUSBDevice& device, int direction, int screenWidth,
                          int screenHeight) {
  // Any non-zero direction is stored as 1, so -1 and 5 both mean the first option.
  ChangeLightSetting(
      device, [direction](LightParams& p) { p.direction = direction != 0 ? 1 : 0; }, screenWidth,
      screenHeight);
}

void ChangeLightColour(CMarovexUSBDevice& device, uint8_t red, uint8_t green, uint8_t blue,
                       int screenWidth, int screenHeight) {
  ChangeLightSetting(
      device,
      [=](LightParams& p) {
        p.red = red;
        p.green = green;
        p.blue = blue;
        p.multiColor = 0;
      },
      screenWidth, screenHeight);
}

void ChangeLightColourComponent(CMarovexUSBDevice& device, int component, uint8_t value,
                                int screenWidth, int screenHeight) {
  // A component outside 0..2 returns before anything is read, stored or written.
  if (component < 0 || component > 2) return;
  ChangeLightSetting(
      device,
      [=](LightParams& p) {
        (component == 0 ? p.red : component == 1 ? p.green : p.blue) = value;
        p.multiColor = 0;
      },
      screenWidth, screenHeight);
}

void ChangeLightRainbow(CMarovexUSBDevice& device, bool on, int screenWidth, int screenHeight) {
  ChangeLightSetting(
      device, [on](LightParams& p) { p.multiColor = on ? 1 : 0; }, screenWidth, screenHeight);
}

void ChangeLightSubMode(CMarovexUSBDevice& device, uint8_t subMode, int screenWidth,
                        int screenHeight) {
  ChangeLightSetting(
      device, [subMode](LightParams& p) { p.zzccMode = subMode; }, screenWidth, screenHeight);
}

}  // namespace korvalen
