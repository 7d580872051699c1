/*
 * Builds KeyboardKeyTables from the keyboard's key map and LED map: each logical key's position is
 * the first position whose three bytes equal that key's factory code, and its LED is the LED map
 * byte at that position. Lookups by logical key give kNoKeyPosition or kNoLed for keys out of
 * range.
 */
#include "device/KeyboardKeyTables.h"

#include <algorithm>

#include "common/DebugLog.h"

namespace korvalen {

namespace {

// The keyboard's LED wiring has these two keys' LEDs the other way round.
constexpr int kSwappedLedKeyA = 36;
constexpr int kSwappedLedKeyB = 56;

}  // namespace

int KeyboardKeyTables::LogicalKeyAt(int position) const {
  // Linear search; when several logical keys share a position the lowest one is returned.
  if (position < 0 || position >= keyCount) return -1;
  for (int i = 0; i < kLogicalKeyCount; ++i)
    if (positions[static_cast<size_t>(i)] == position) return i;
  return -1;
}

uint8_t KeyboardKeyTables::PositionOf(int logicalKey) const {
  if (logicalKey < 0 || logicalKey >= kLogicalKeyCount) return kNoKeyPosition;
  return positions[static_cast<size_t>(logicalKey)];
}

uint8_t KeyboardKeyTables::LedOf(int logicalKey) const {
  if (logicalKey < 0 || logicalKey >= kLogicalKeyCount) return kNoLed;
  return leds[static_cast<size_t>(logicalKey)];
}

std::optional<KeyboardKeyTables> BuildKeyboardKeyTables(int keyCount,
                                                        std::span<const uint8_t> keyMap,
                                                        std::span<const uint8_t> ledMap,
                                                        const FactoryCodeFunction& factoryCode) {
  if (keyCount <= 0 || keyCount > kMaxKeyboardPositions) {
    DebugLog("keyboard: %d key positions cannot be used", keyCount);
    return std::nullopt;
  }
  const auto k = static_cast<size_t>(keyCount);
  // Maps longer than K are cut to K; a missing factory code function also gives none.
  if (keyMap.size() < 3 * k || ledMap.size() < k || !factoryCode) return std::nullopt;

  KeyboardKeyTables t;
  t.keyCount = keyCount;
  t.keyMap.assign(keyMap.begin(), keyMap.begin() + static_cast<std::ptrdiff_t>(3 * k));
  t.ledMap.assign(ledMap.begin(), ledMap.begin() + static_cast<std::ptrdiff_t>(k));
  // A key whose factory code appears at no position keeps kNoKeyPosition and kNoLed.
  t.positions.fill(kNoKeyPosition);
  t.leds.fill(kNoLed);
  for (int i = 0; i < kLogicalKeyCount; ++i) {
    const KeyCode code = factoryCode(i);
    for (size_t p = 0; p < k; ++p) {
      const uint8_t* at = t.keyMap.data() + 3 * p;
      if (at[0] == code.type && at[1] == code.param1 && at[2] == code.param2) {
        t.positions[static_cast<size_t>(i)] = static_cast<uint8_t>(p);
        break;
      }
    }
  }
  for (size_t i = 0; i < t.positions.size(); ++i) {
    const uint8_t p = t.positions[i];
    if (p == kNoKeyPosition) continue;
    const uint8_t led = t.ledMap[p];
    // kNoLed itself is kept, so a key may have a position but no LED; with K = 80 an LED byte of
    // 90 is dropped.
    if (led != kNoLed && led >= keyCount) {
      DebugLog("keyboard: LED %u of key %zu is beyond the %d positions, dropped", led, i, keyCount);
      continue;
    }
    t.leds[i] = led;
  }
  // The exchange runs after dropping, so it also moves a dropped or missing LED from one of the
  // two keys to the other.
  std::swap(t.leds[kSwappedLedKeyA], t.leds[kSwappedLedKeyB]);
  return t;
}

}  // namespace korvalen
