#include "device/MarovexMouseDevice.h"

#include "uilib/core/UIString.h"

namespace korvalen {

CMarovexMouseDevice::CMarovexMouseDevice() {
  SetProfileDocument(&m_profile);
  m_lightingExitLog = "MS灯光线程设定退出";
  m_syncExitLog = "MS 设备同步线程设定退出";
  m_tickPerPass = false;
  m_syncTimerDelayMs = 50;
  m_dualEventRecords = true;
  // Colour cycle, breathing, static, blink, breathing and blink through the four colours, off;
  // every mode steps at the flash period table's count.
  constexpr auto ticks = LightTables::kFlashPeriods;
  m_lightingModes = {
      {1, &CMarovexUSBDevice::LightStepSpectrum, ticks},
      {2, &CMarovexUSBDevice::LightStepBreathing, ticks},
      {3, &CMarovexUSBDevice::LightStepStatic, ticks},
      {4, &CMarovexUSBDevice::LightStepFlash, ticks},
      {7, &CMarovexUSBDevice::LightStepBreathingCycle, ticks},
      {8, &CMarovexUSBDevice::LightStepFlashCycle, ticks},
      {9, &CMarovexUSBDevice::LightStepOff, ticks},
  };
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
  CHidCommandChannel& channel = CommandChannel();
  return channel.IsOpen() && channel.IsWireless() && channel.QueryWirelessLink();
}

void CMarovexMouseDevice::BindKeyButtons() {
  BindDeviceControls();
}

void CMarovexMouseDevice::BindDeviceControls() {
  BindPageControls("mouse_device_seting_layout");
}

}  // namespace korvalen
