/*
 * Bounds-checked reads and writes of the four wave planes, and the reset of a keyboard effect
 * state.
 */
#include "lighting/KeyboardEffectState.h"

#include <cstddef>

namespace korvalen {

namespace {

constexpr int kColumns = KeyboardLightTables::kGridColumns;

}  // namespace

uint8_t LightWavePlanes::ColumnBits(int column) const {
  if (column < 0 || column >= kColumns) return 0;
  const auto c = static_cast<std::size_t>(column);
  return static_cast<uint8_t>(plane[0][c] | plane[1][c] | plane[2][c] | plane[3][c]);
}

void LightWavePlanes::SetCell(int column, int row) {
  // Row 7 is the last bit a byte holds, so higher rows are dropped before the shift.
  if (column < 0 || column >= kColumns || row < 0 || row > 7) return;
  for (auto& p : plane) p[static_cast<std::size_t>(column)] |= static_cast<uint8_t>(1u << row);
}

void ResetEffectState(KeyboardEffectState& s) {
  s.p1 = 0;
  s.waveTick = 0;
  s.level.fill(0);
  s.hue.fill(0);
  s.phase.fill(0);
  s.waves.Clear();
  s.base.phase = 0;
  s.base.colourIndex = 0;
}

}  // namespace korvalen
