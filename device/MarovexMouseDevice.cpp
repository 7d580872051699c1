#include "device/MarovexMouseDevice.h"

#include "uilib/core/UIString.h"

namespace korvalen {

CMarovexMouseDevice::CMarovexMouseDevice() {
  SetProfileDocument(&m_profile);
  m_lightingExitLog = "MS灯光线程设定退出";
  m_syncExitLog = "MS 设备同步线程设定退出";
  m_syncTimerDelayMs = 50;
  m_dualEventRecords = true;
  m_lightingModes = MouseLightingModes();
}

CMarovexMouseDevice::~CMarovexMouseDevice() {
  StopWorkerThreads();
}

std::string CMarovexMouseDevice::GetClass() const {
  return "MarovexMouseDevice";
}

void* CMarovexMouseDevice::GetInterface(std::string_view name) {
  if (DuiLib::EqualsNoCase(name, "MarovexMouseDevice"))
    return static_cast<CMarovexMouseDevice*>(this);
  return CMarovexUSBDevice::GetInterface(name);
}

bool CMarovexMouseDevice::IsWirelessLinkUp() {
  return ReceiverLinkUp();
}

void CMarovexMouseDevice::BindKeyButtons() {
  BindDeviceControls();
}

void CMarovexMouseDevice::BindDeviceControls() {
  BindPageControls("mouse_device_seting_layout");
}

}  // namespace korvalen
