#pragma once
// Which base effect each mode byte runs in a product's lighting thread, and after how many ticks
// at each speed level. A mode without a row is the product's own (its default handling).

#include <array>
#include <cstdint>
#include <span>

#include "lighting/BaseEffects.h"

namespace korvalen {

// Tick counts by speed level 0..4.
using SpeedThresholds = std::array<uint8_t, 5>;

struct LightingModeRow {
  uint8_t mode;
  BaseEffect effect;
  SpeedThresholds ticksBySpeed;
};

using LightingModeTable = std::span<const LightingModeRow>;

// Colour cycle (4), blink (23), breathing and blink through the four colours (26, 27), off (28).
LightingModeTable KeyboardLightingModes();
// Colour cycle, breathing, static, blink (1..4), the four-colour effects (7, 8), off (9).
LightingModeTable MouseLightingModes();
// Mouse pad and headset: colour cycle, breathing, static, blink (1..4), off (8).
LightingModeTable PadLightingModes();

// The row of a mode; nullptr when the table has none.
const LightingModeRow* FindLightingMode(LightingModeTable table, uint8_t mode);

}  // namespace korvalen
