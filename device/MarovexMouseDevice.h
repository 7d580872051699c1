#pragma once
// The mouse family's device object (wired type 2, receiver type 6). This class holds what the
// mouse shares with every device; the mouse protocol, its profile and its own effects build on
// it.

#include "device/MarovexUSBDevice.h"
#include "device/panel/DeviceRecoilPanel.h"
#include "profile/MouseProfiledata.h"

namespace korvalen {

class CMarovexMouseDevice : public CMarovexUSBDevice {
 public:
  CMarovexMouseDevice();
  ~CMarovexMouseDevice() override;

  // "MarovexMouseDevice".
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;

  // Open, on the receiver, and the receiver reaches the product; false on the cable, where
  // the list entry never asks.
  bool IsWirelessLinkUp() override;

  // Binds through BindDeviceControls.
  void BindKeyButtons() override;

  // The key and LED buttons of the select panel inside "mouse_device_seting_layout", and the
  // recoil panel.
  virtual void BindDeviceControls();

  static constexpr uint8_t kBuiltinLightModes = 10;
  static constexpr uint8_t kGlowMode = 6;
  static constexpr uint16_t kEventCodeGlow = 0x0403;  // the mouse asks for a glow

  // ---- Recoil data (MarovexMouseRecoil.cpp) ----
  // The four gun files of the user folder as one image to the mouse, on the I/O worker. 1 when
  // the write was handed over; a RecoilWriteResult below 0 when nothing was (device/RecoilImage.h).
  int WriteRecoilData();
  // The recoil panel of the page ("ShootControlItem"), or null.
  IDeviceRecoilPanel* RecoilPanel();

  // The LED whose colour the logo button shows (set while the panel is built); -1 = none.
  void SetMouseLedIndex(int led) { m_logoLed = led; }
  int GetMouseLedIndex() const { return m_logoLed; }

 private:
  int m_logoLed = -1;
  // Binds the recoil panel to the folders and shows gun 0, bullet 0.
  void BindRecoilPanel();

 protected:
  // A user light (mode 10 and above) plays its effect list.
  void LightingDefaultStep() override;
  // 0x0403 starts a glow on every LED while the glow mode runs.
  void OnEventCode(uint16_t code) override;

 private:
  CMouseProfiledata& Profile() { return m_profile; }

 private:
  CMouseProfiledata m_profile;
};

}  // namespace korvalen
