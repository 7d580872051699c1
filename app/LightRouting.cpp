#include "app/LightRouting.h"

#include "device/MarovexUSBDevice.h"

namespace korvalen {

void ApplyLightSetting(CMarovexUSBDevice& device, const LightParams& params, int screenWidth,
                       int screenHeight) {
  device.CommandChannel().SetLightingSuspended(false);
  device.StoreLightParams(params);
  device.SaveProfile();
  device.ShowKeyAssignments();
  device.WriteDeviceParams(0, 0, 1, screenWidth, screenHeight);
}

}  // namespace korvalen
