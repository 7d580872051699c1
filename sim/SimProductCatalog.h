#pragma once
// The supported products' USB identities and the HID collections each one exposes.

#include <cstdint>
#include <vector>

#include "sim/SimProduct.h"

namespace korvalen::sim {

constexpr uint16_t kVendorPeripherals = 0x320F;
constexpr uint16_t kProductKeyboardCable = 0x8989;
constexpr uint16_t kProductKeyboardReceiver = 0x505E;
constexpr uint16_t kProductMouseCable = 0x221C;
constexpr uint16_t kProductMouseReceiver = 0x221D;
constexpr uint16_t kProductMousePad = 0x1004;
constexpr uint16_t kVendorHeadset = 0x0C76;
constexpr uint16_t kProductHeadset = 0x1630;

constexpr uint8_t kCommandInterface = 1;
constexpr uint8_t kEventCollection = 3;
constexpr uint8_t kCommandCollection = 4;
constexpr uint8_t kHeadsetInterface = 3;

// Interface 0 a boot keyboard; interface 1 keyboard, system control, event and command.
std::vector<SimCollectionSpec> KeyboardCollections();
// Interface 0 a boot mouse; interface 1 as the keyboard's (the keyboard collection plays macros).
std::vector<SimCollectionSpec> MouseCollections();
// Interface 1 only.
std::vector<SimCollectionSpec> MousePadCollections();
// Interface 3 with its single collection.
std::vector<SimCollectionSpec> HeadsetCollections();

}  // namespace korvalen::sim
