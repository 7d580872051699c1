#include "device/MarovexKeyboardDevice.h"

#include "uilib/core/UIString.h"

namespace korvalen {

namespace {
// Tick counts by speed level of the keyboard modes that run base steps.
constexpr std::array<uint8_t, 5> kKeyboardTicks = {5, 4, 3, 2, 1};
}  // namespace

CMarovexKeyboardDevice::CMarovexKeyboardDevice() {
  SetProfileDocument(&m_profile);
  m_lightingExitLog = "KB灯光线程设定退出";
  m_syncExitLog = "MS 设备同步线程设定退出";
  m_tickPerPass = false;
  m_syncTimerDelayMs = 50;
  m_dualEventRecords = true;
  m_syncStopWaitMs = 500;
  // Colour cycle, blink, breathing and blink through the four colours, off. Mode 26 uses mode
  // 5's row and mode 27 mode 23's; every one of these rows is 5, 4, 3, 2, 1.
  m_lightingModes = {
      {4, &CMarovexUSBDevice::LightStepSpectrum, kKeyboardTicks},
      {23, &CMarovexUSBDevice::LightStepFlash, kKeyboardTicks},
      {26, &CMarovexUSBDevice::LightStepBreathingCycle, kKeyboardTicks},
      {27, &CMarovexUSBDevice::LightStepFlashCycle, kKeyboardTicks},
      {28, &CMarovexUSBDevice::LightStepOff, kKeyboardTicks},
  };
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
  CHidCommandChannel& channel = CommandChannel();
  return channel.IsOpen() && channel.IsWireless() && channel.QueryWirelessLink();
}

void CMarovexKeyboardDevice::BindKeyButtons() {
  BindDeviceControls();
}

void CMarovexKeyboardDevice::BindDeviceControls() {
  BindPageControls("keyboard_device_key_light");
}

}  // namespace korvalen
