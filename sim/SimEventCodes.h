#pragma once
// Notification codes the firmware sends on its event interface, and their input report.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/SimReportDescriptors.h"

namespace korvalen::sim {

constexpr uint16_t kEventSyncRequest = 0x0401;
constexpr uint16_t kEventFullReload = 0x0402;
constexpr uint16_t kEventGlow = 0x0403;

constexpr uint16_t EventKeyPressed(uint8_t position) {
  return uint16_t(0x0500 + position);
}
constexpr uint16_t EventKeyReleased(uint8_t position) {
  return uint16_t(0x0600 + position);
}
// Onboard profile switched on the device.
constexpr uint16_t EventProfileChanged(uint8_t profile) {
  return uint16_t(0x1000 | (profile & 0x0F));
}
// Onboard profile plus a second value in the high nibble (the mouse's resolution stage).
constexpr uint16_t EventProfileAndValue(uint8_t profile, uint8_t value) {
  return uint16_t(0x1100 | ((value & 0x0F) << 4) | (profile & 0x0F));
}

// The 3-byte input report of the event collection: report ID, then the usage little-endian.
inline std::vector<uint8_t> EventReport(uint16_t code) {
  return {kEventReportId, uint8_t(code & 0xFF), uint8_t(code >> 8)};
}

}  // namespace korvalen::sim
