#include "device/MarovexKeyboardDevice.h"

#include "uilib/core/UIString.h"

namespace korvalen {

CMarovexKeyboardDevice::CMarovexKeyboardDevice() {
  SetProfileDocument(&m_profile);
  m_lightingExitLog = "KB灯光线程设定退出";
  m_syncExitLog = "MS 设备同步线程设定退出";
  m_syncTimerDelayMs = 50;
  m_dualEventRecords = true;
  m_syncStopWaitMs = 500;
  m_lightingModes = KeyboardLightingModes();
}

CMarovexKeyboardDevice::~CMarovexKeyboardDevice() {
  StopWorkerThreads();
}

std::string CMarovexKeyboardDevice::GetClass() const {
  return "MarovexKeyboardDevice";
}

void* CMarovexKeyboardDevice::GetInterface(std::string_view name) {
  if (DuiLib::EqualsNoCase(name, "MarovexKeyboardDevice"))
    return static_cast<CMarovexKeyboardDevice*>(this);
  return CMarovexUSBDevice::GetInterface(name);
}

bool CMarovexKeyboardDevice::IsWirelessLinkUp() {
  return ReceiverLinkUp();
}

void CMarovexKeyboardDevice::BindKeyButtons() {
  BindDeviceControls();
}

void CMarovexKeyboardDevice::BindDeviceControls() {
  BindPageControls("keyboard_device_key_light");
}

}  // namespace korvalen
