#pragma once
// The three bytes a key position holds on the keyboard and a "KeyList" element holds in the
// profile. Kept free of the profile layer so the device, the panels and the hook code can all
// speak it; the packed integer is the profile's form.

#include <cstdint>

namespace korvalen {

struct KeyCode {
  uint8_t type = 0;
  uint8_t param1 = 0;
  uint8_t param2 = 0;

  // type × 65536 + p1 × 256 + p2, as "Assignment" and "DefaultAssignment" store it.
  constexpr int32_t Pack() const { return (type << 16) | (param1 << 8) | param2; }
  // Bytes 2, 1 and 0 of the integer; higher bits are dropped as the profile reader drops them.
  static constexpr KeyCode Unpack(int64_t packed) {
    return {static_cast<uint8_t>((packed >> 16) & 0xFF), static_cast<uint8_t>((packed >> 8) & 0xFF),
            static_cast<uint8_t>(packed & 0xFF)};
  }

  bool operator==(const KeyCode&) const = default;
};

// The code types the keyboard and the key assignment panel use. Types the mouse alone knows
// (0x15, 0x16, 0x21, 0x22, 0x23, 0x50, 0x60, 0xC0) are named where the mouse handles them.
namespace key_type {
inline constexpr uint8_t kNone = 0x00;
inline constexpr uint8_t kMouseButton = 0x10;
inline constexpr uint8_t kHorizontalScroll = 0x11;
inline constexpr uint8_t kVerticalScroll = 0x12;
inline constexpr uint8_t kDpi = 0x13;
inline constexpr uint8_t kRepeatedClick = 0x14;
inline constexpr uint8_t kKeyboard = 0x20;
inline constexpr uint8_t kConsumer = 0x30;
inline constexpr uint8_t kSystem = 0x40;
inline constexpr uint8_t kMacro = 0x70;
inline constexpr uint8_t kMacroRepeat = 0x71;
inline constexpr uint8_t kGunKey = 0x72;
inline constexpr uint8_t kSpecial = 0xA0;
inline constexpr uint8_t kCombination = 0xB0;
inline constexpr uint8_t kMKey = 0xD0;
}  // namespace key_type

}  // namespace korvalen
