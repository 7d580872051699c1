#pragma once
// Table look-ups by a level byte. Brightness and speed bytes reach the effects from profiles,
// devices (a speed read back as 4 - byte wraps to 250 and more), per-LED lists and user light
// files; every look-up treats a level above the top one as the top one, so no byte indexes past
// a five-entry table.

#include <cstdint>

#include "lighting/LightTables.h"

namespace korvalen {

constexpr uint8_t ClampLevel(uint8_t level) {
  return level > LightTables::kTopLevel ? LightTables::kTopLevel : level;
}

// Steps between two moves of the mouse, mouse pad and headset effects, of the per-LED colour
// cycle and of the user effect lists (the flash period table read as a tick count).
constexpr uint32_t IntervalTicks(uint8_t speed) {
  return LightTables::kFlashPeriods[ClampLevel(speed)];
}

// The keyboard's common threshold row (5, 4, 3, 2, 1 ticks by speed).
constexpr uint32_t KeyboardRowTicks(uint8_t speed) {
  return 5u - ClampLevel(speed);
}

}  // namespace korvalen
