#pragma once
// The headset's device object (type 7): 13 LEDs, no keys, no event interface. This class holds what
// it shares with every device; its own protocol and effects build on it.

#include "device/MarovexUSBDevice.h"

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

  virtual void BindDeviceControls();
};

}  // namespace korvalen
