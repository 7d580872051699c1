#pragma once
// What the keyboard said about its keys when it became ready: K key positions, the assignment
// code and the LED of each position, and from them the position and LED of each logical key
// (found by the factory code each logical key has).

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "hid/HidCommandChannel.h"
#include "keys/FactoryKeyTable.h"
#include "keys/KeyTableSizes.h"

namespace korvalen {

constexpr uint8_t kNoKeyPosition = 0xFF;
constexpr uint8_t kNoLed = 0xFF;
// K × 3 bytes must fit one block of the channel.
constexpr int kMaxKeyboardPositions = kMaxBlockLength / 3;  // 170
// Factory code of a logical key; the keyboard's default key table unless a test gives its own.
using FactoryCodeFunction = std::function<KeyCode(int logicalKey)>;

struct KeyboardKeyTables {
  int keyCount = 0;             // K
  std::vector<uint8_t> keyMap;  // K × 3 bytes as read
  std::vector<uint8_t> ledMap;  // K bytes as read
  // Per logical key; kNoKeyPosition / kNoLed when it has none. Every LED kept is below K.
  std::array<uint8_t, kLogicalKeyCount> positions{};
  std::array<uint8_t, kLogicalKeyCount> leds{};

  bool IsValid() const { return keyCount > 0; }
  // The first logical key at `position`, or -1.
  int LogicalKeyAt(int position) const;
  uint8_t PositionOf(int logicalKey) const;
  uint8_t LedOf(int logicalKey) const;
};

// Builds the tables from what the keyboard answered; none when K is 0 or above 170, or the maps
// are shorter than K says. LED indices at or above K are dropped (they would address bytes past
// the K × 3 of a colour group or frame). Logical keys 36 and 56 exchange their LEDs.
std::optional<KeyboardKeyTables> BuildKeyboardKeyTables(
    int keyCount, std::span<const uint8_t> keyMap, std::span<const uint8_t> ledMap,
    const FactoryCodeFunction& factoryCode = FactoryKeyCode);

}  // namespace korvalen
