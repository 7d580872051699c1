/*
 * Sets up the mouse's device object. The constructor points the shared base at the mouse profile
 * and fills in its lighting tables, thread logs and timer, and the destructor stops the worker
 * threads. The other members pass through to the base or to binding helpers.
 */
#include "device/MarovexMouseDevice.h"

#include "device/KeyboardParamBlock.h"
#include "uilib/core/UIString.h"

namespace korvalen {

CMarovexMouseDevice::CMarovexMouseDevice() {
  SetProfileDocument(&m_profile);
  m_lightingExitLog = "MS灯光线程设定退出";
  m_syncExitLog = "MS 设备同步线程设定退出";
  m_syncTimerDelayMs = 50;
  m_dualEventRecords = true;
  m_lightingModes = MouseLightingModes();
  m_peripheralModes = MousePeripheralModes();
  m_peripheralLayout = MousePeripheralLayout();
  // Modes 0..9 are built in; user light k is mode 10 + k.
  m_profile.SetBuiltinModeCount(kBuiltinLightModes);
  // Each of the ten built-in modes is sent as its own number.
  m_modeCodes = IdentityModeCodes(kBuiltinLightModes);
}

CMarovexMouseDevice::~CMarovexMouseDevice() {
  // The threads stop while m_profile, whose address the base was given, still exists.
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

void CMarovexMouseDevice::LightingDefaultStep() {
  RunEffectListStep(LastPassTime(), GetLedFrame());
}

bool CMarovexMouseDevice::IsWirelessLinkUp() {
  return ReceiverLinkUp();
}

void CMarovexMouseDevice::BindKeyButtons() {
  BindDeviceControls();
}

void CMarovexMouseDevice::BindDeviceControls() {
  BindPageControls("mouse_device_seting_layout");
  BindRecoilPanel();
}

void CMarovexMouseDevice::SetScreenSize(int width, int height) {
  m_screenWidth = width;
  m_screenHeight = height;
}

}  // namespace korvalen
