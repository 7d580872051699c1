#pragma once
// The headset's device object (type 7): 13 LEDs, no keys, no event interface. This class holds what
// it shares with every device; its own protocol and effects build on it.

#include "device/MarovexUSBDevice.h"
#include "profile/Hs6533Profiledata.h"

namespace korvalen {

class CMarovexHS6533Device : public CMarovexUSBDevice {
 public:
  CMarovexHS6533Device();
  ~CMarovexHS6533Device() override;

  // "MarovexHS6533Device".
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;

  // Binds through BindDeviceControls.
  void BindKeyButtons() override;

  // The headset has no command interface: its LEDs travel in its own 17-byte reports, so the
  // framed lighting frame of the other products is never sent to it (each attempt would fail and
  // cost the UI thread a pause). Only the preview buttons follow the colours.
  void SendLightFrame() override;
  // The status record for the power panel, read as the mouse pad reads it.
  void PollPowerState() override;

  static constexpr uint8_t kBuiltinLightModes = 9;

  virtual void BindDeviceControls();

  CHs6533Profiledata& Profile() { return m_profile; }

 protected:
  // A user light (mode 9 and above) plays its effect list.
  void LightingDefaultStep() override;

 private:
  CHs6533Profiledata m_profile;
};

}  // namespace korvalen
