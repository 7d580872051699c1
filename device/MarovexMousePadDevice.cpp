#include "device/MarovexMousePadDevice.h"

#include "uilib/core/UIString.h"

namespace korvalen {

CMarovexMousePadDevice::CMarovexMousePadDevice() {
  SetProfileDocument(&m_profile);
  m_lightingExitLog = "MS灯光线程设定退出";
  m_syncExitLog = "MS设备同步线程设定退出";
  SetTicksPerPass(true);
  m_syncTimerDelayMs = 500;
  m_lightingModes = PadLightingModes();
  m_peripheralModes = PadPeripheralModes();
  m_peripheralLayout = PadPeripheralLayout();
  // Modes 0..8 are built in; user light k is mode 9 + k.
  m_profile.SetBuiltinModeCount(kBuiltinLightModes);
}

void CMarovexMousePadDevice::LightingDefaultStep() {
  RunEffectListStep(LastPassTime(), GetLedFrame());
}

CMarovexMousePadDevice::~CMarovexMousePadDevice() {
  StopWorkerThreads();
}

std::string CMarovexMousePadDevice::GetClass() const {
  return "MarovexMousePadDevice";
}

void* CMarovexMousePadDevice::GetInterface(std::string_view name) {
  if (DuiLib::EqualsNoCase(name, "MarovexMousePadDevice"))
    return static_cast<CMarovexMousePadDevice*>(this);
  return CMarovexUSBDevice::GetInterface(name);
}

void CMarovexMousePadDevice::BindKeyButtons() {
  BindDeviceControls();
}

// The key and LED buttons of the select panel "mousepad_device_key_light".
void CMarovexMousePadDevice::BindDeviceControls() {
  BindPageControls("mousepad_device_key_light");
}

}  // namespace korvalen
