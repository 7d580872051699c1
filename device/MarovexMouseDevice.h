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

  // Binds through BindDeviceControls.
  void BindKeyButtons() override;
  // Open, on the receiver, and the receiver reaches the mouse.
  bool IsWirelessLinkUp() override;

  // The key and LED buttons of the select panel inside "mouse_device_seting_layout".
  virtual void BindDeviceControls();

  // The LED whose colour the logo button shows (set while the panel is built); -1 = none.
  void SetMouseLedIndex(int led) { m_logoLed = led; }
  int GetMouseLedIndex() const { return m_logoLed; }

 private:
  int m_logoLed = -1;

  CMouseProfiledata& Profile() { return m_profile; }

 private:
  CMouseProfiledata m_profile;
};

}  // namespace korvalen
