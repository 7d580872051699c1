#include "device/MarovexHS6533Device.h"

#include "device/StatusRecord.h"
#include "uilib/core/UIString.h"
#include "uilib/core/UIWindow.h"

namespace korvalen {

CMarovexHS6533Device::CMarovexHS6533Device() {
  m_framesOnWire = false;
  SetProfileDocument(&m_profile);
  m_lightingExitLog = "MS灯光线程设定退出";
  m_syncExitLog = "MS设备同步线程设定退出";
  SetTicksPerPass(true);
  m_syncTimerDelayMs = 500;
  m_lightingModes = PadLightingModes();
  m_peripheralModes = PadPeripheralModes();
  m_peripheralLayout = HeadsetPeripheralLayout();
  // Modes 0..8 are built in; user light k is mode 9 + k.
  m_profile.SetBuiltinModeCount(kBuiltinLightModes);
}

void CMarovexHS6533Device::LightingDefaultStep() {
  RunEffectListStep(LastPassTime(), GetLedFrame());
}

CMarovexHS6533Device::~CMarovexHS6533Device() {
  StopWorkerThreads();
}

std::string CMarovexHS6533Device::GetClass() const {
  return "MarovexHS6533Device";
}

void* CMarovexHS6533Device::GetInterface(std::string_view name) {
  if (DuiLib::EqualsNoCase(name, "MarovexHS6533Device"))
    return static_cast<CMarovexHS6533Device*>(this);
  return CMarovexUSBDevice::GetInterface(name);
}

void CMarovexHS6533Device::BindKeyButtons() {
  BindDeviceControls();
}

// The LED buttons of the select panel "hs6533_device_key_light".
void CMarovexHS6533Device::BindDeviceControls() {
  BindPageControls("hs6533_device_key_light");
}

void CMarovexHS6533Device::SendLightFrame() {
  if (IsLightingOutputEnabled()) UpdateLedButtons();
}

void CMarovexHS6533Device::PollPowerState() {
  if (IsPollingPaused()) return;
  const std::optional<StatusRecord> record = ReadStatusRecord(m_commandChannel);
  if (!record) return;
  ShowPowerStateOnUi(*record);
  RunOnUi([this, byte4 = (*record)[kStatusHostByte]] {
    if (GetMainWindow()) DuiLib::PostMessage(GetMainWindow(), kMsgStatusRecordByte, byte4, 0);
  });
}

}  // namespace korvalen
