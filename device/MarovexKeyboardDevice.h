#pragma once
// The keyboard family's device object (wired type 1, receiver type 9). This class holds what the
// keyboard shares with every device; the keyboard protocol, its profile and its own effects build
// on it.

#include "device/MarovexUSBDevice.h"
#include "profile/KeyboardProfiledata.h"

namespace korvalen {

class CMarovexKeyboardDevice : public CMarovexUSBDevice {
 public:
  CMarovexKeyboardDevice();
  ~CMarovexKeyboardDevice() override;

  // "MarovexKeyboardDevice".
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;

  // Binds through BindDeviceControls.
  void BindKeyButtons() override;
  // Open, on the receiver, and the receiver reaches the keyboard.
  bool IsWirelessLinkUp() override;

  // The on-screen keyboard: the key and LED buttons of the select panel inside
  // "keyboard_device_key_light".
  virtual void BindDeviceControls();

  CKeyboardProfiledata& Profile() { return m_profile; }

 private:
  CKeyboardProfiledata m_profile;
};

}  // namespace korvalen
