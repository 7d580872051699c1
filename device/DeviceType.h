#pragma once
// Device type codes and interface roles of the supported interfaces.

#include <cstdint>

namespace korvalen {

struct DeviceType {
  static constexpr uint16_t KeyboardWired = 1;
  static constexpr uint16_t KeyboardWireless = 9;
  static constexpr uint16_t MouseWired = 2;
  static constexpr uint16_t MouseWireless = 6;
  static constexpr uint16_t MousePad = 3;
  static constexpr uint16_t Headset = 7;
};

// Interface roles.
constexpr uint16_t kRoleCommand = 0;
constexpr uint16_t kRoleEvent = 255;

}  // namespace korvalen
