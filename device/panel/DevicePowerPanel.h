#pragma once
// What a device object needs from the power panel beside its device panel.

#include <cstddef>
#include <cstdint>

namespace korvalen {

class IDevicePowerPanel {
 public:
  virtual ~IDevicePowerPanel() = default;
  // Shows or hides the battery area; follows the device's power-polling flag.
  virtual void ShowPowerLayout(bool on) = 0;
  // The 6-byte status record the device read (battery, charge state, link, phone).
  virtual void ShowPowerState(const uint8_t* record, size_t length) = 0;
};

}  // namespace korvalen
