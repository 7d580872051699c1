#pragma once
// The mouse family's device object (wired type 2, receiver type 6). This class holds what the
// mouse shares with every device; the mouse protocol, its profile and its own effects build on
// it.

#include "device/MarovexUSBDevice.h"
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

  // The key and LED buttons of the select panel inside "mouse_device_seting_layout".
  virtual void BindDeviceControls();

  static constexpr uint8_t kBuiltinLightModes = 10;
  static constexpr uint8_t kGlowMode = 6;
  static constexpr uint16_t kEventCodeGlow = 0x0403;  // the mouse asks for a glow

  // The LED whose colour the logo button shows (set while the panel is built); -1 = none.
  void SetMouseLedIndex(int led) { m_logoLed = led; }
  int GetMouseLedIndex() const { return m_logoLed; }

 private:
  int m_logoLed = -1;

 protected:
  // A user light (mode 10 and above) plays its effect list.
  void LightingDefaultStep() override;
  // 0x0403 starts a glow on every LED while the glow mode runs.
  void OnEventCode(uint16_t code) override;

 public:
  CMouseProfiledata& Profile() { return m_profile; }

 private:
  CMouseProfiledata m_profile;
};

}  // namespace korvalen
