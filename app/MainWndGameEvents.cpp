// The main window's game events: another program puts the active device into a lighting mode
// for a moment, and the mode before comes back five seconds after the last event.

#include "app/LightRouting.h"
#include "app/MainWnd.h"
#include "common/DebugLog.h"
#include "device/DeviceType.h"
#include "device/MarovexUSBDevice.h"
#include "ui/LightControlUI.h"

namespace korvalen {

namespace {

// The highest mode each kind's lighting offers (modes start at 1).
int TopGameMode(int deviceType) {
  switch (deviceType) {
    case DeviceType::KeyboardWired:
    case DeviceType::KeyboardWireless:
      return 30;
    case DeviceType::MouseWired:
    case DeviceType::MouseWireless:
      return 9;
    default:
      return 8;
  }
}

}  // namespace

void CMainWnd::OnGameMessage(WPARAM variant, LPARAM mode) {
  CMarovexUSBDevice* device = ActiveDevice();
  if (variant <= 2 && device) {
    // The mode comes from another program: one the device does not have would reach its
    // lighting tables and firmware as it is, so the message is dropped.
    if (mode < 1 || mode > TopGameMode(device->GetDeviceType())) {
      DebugLog("game event: mode %ld ignored\n", static_cast<long>(mode));
      return;
    }
    device->CommandChannel().SetLightingSuspended(false);
    if (CLightControlUI* panel = LightPanelOf(device)) panel->SetModeIndex(static_cast<int>(mode));
    LightParams p = device->CurrentLightParams();
    p.mode = static_cast<uint8_t>(mode);
    if (variant == 0 && (p.oldMode == 0 || p.oldMode > 20)) p.oldMode = 1;
    ApplyLightSetting(*device, p, m_screenWidth, m_screenHeight);
    NotifyDeviceChanged(device);
  }
  KillTimer(kGameRestoreTimer);
  SetTimer(kGameRestoreTimer, kGameRestoreDelayMs);
}

void CMainWnd::RestoreAfterGame() {
  CMarovexUSBDevice* device = ActiveDevice();
  if (!device) return;
  device->CommandChannel().SetLightingSuspended(false);
  LightParams p = device->CurrentLightParams();
  if (CLightControlUI* panel = LightPanelOf(device)) panel->SetModeIndex(p.oldMode);
  p.mode = p.oldMode;
  ApplyLightSetting(*device, p, m_screenWidth, m_screenHeight);
  NotifyDeviceChanged(device);
}

}  // namespace korvalen
