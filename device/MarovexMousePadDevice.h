#pragma once
// The mouse pad's device object (type 3): 15 LEDs, no keys. This class holds what it shares with
// every device; its own protocol and effects build on it.

#include "device/MarovexUSBDevice.h"
#include "profile/BasicProfiledata.h"

namespace korvalen {

class CMarovexMousePadDevice : public CMarovexUSBDevice {
 public:
  CMarovexMousePadDevice();
  ~CMarovexMousePadDevice() override;

  // "MarovexMousePadDevice".
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;

  // Binds through BindDeviceControls.
  void BindKeyButtons() override;

  static constexpr uint8_t kBuiltinLightModes = 9;

  virtual void BindDeviceControls();

  CBasicProfiledata& Profile() { return m_profile; }

 protected:
  // A user light (mode 9 and above) plays its effect list.
  void LightingDefaultStep() override;

 private:
  CBasicProfiledata m_profile;
};

}  // namespace korvalen
