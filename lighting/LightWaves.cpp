/*
 * Drives the keyboard's ripple effects from four bit planes, each holding one byte per grid column
 * in which bit r stands for row r. SetWaveCellOf marks a pressed key's cell, AdvanceWaves spreads
 * every plane by one row and one column, SlideWaves shifts planes 1 and 3 sideways, and
 * LightWavefronts turns set bits into fully lit LEDs.
 */
#include "lighting/LightWaves.h"

#include <cstddef>

namespace korvalen {

namespace {

using T = KeyboardLightTables;
constexpr int kColumns = T::kGridColumns;

}  // namespace

void LightWavefronts(KeyboardEffectState& s, bool rainbow, LightRandom& random) {
  for (int c = 0; c < kColumns; ++c) {
    const uint8_t bits = s.waves.ColumnBits(c);
    if (bits == 0) continue;
    // Only rows 0..5 exist; bits 6 and 7 keep travelling without a cell to light.
    for (int r = 0; r < T::kGridRows; ++r) {
      if (!(bits & (1u << r))) continue;
      const uint8_t led = T::GridAt(c, r);
      // GridAt can name a cell that has no LED, and bits over such a cell light nothing.
      if (!T::IsLed(led)) continue;
      s.level[led] = 255;
      if (rainbow) s.hue[led] = static_cast<uint8_t>(random.Below(T::kWheelModulus));
    }
  }
}

void AdvanceWaves(LightWavePlanes& w) {
  // Every column reads its neighbours' old bits, so the planes are copied first; updating in place
  // would let a column see a neighbour that has already moved this step.
  const LightWavePlanes old = w;
  auto at = [](const auto& p, int c) -> unsigned {
    return c >= 0 && c < kColumns ? p[static_cast<std::size_t>(c)] : 0u;
  };
  for (int c = 0; c < kColumns; ++c) {
    const auto i = static_cast<std::size_t>(c);
    // Example for plane 0: column 3 holding row 2 (0b0100) and column 4 holding row 0 (0b0001)
    // give column 3 the value 0b0010 | 0b0001 = 0b0011. The uint8_t casts drop a bit shifted past
    // row 7, and at() gives 0 beyond either edge.
    w.plane[0][i] = static_cast<uint8_t>((at(old.plane[0], c) >> 1) | at(old.plane[0], c + 1));
    w.plane[1][i] = static_cast<uint8_t>((at(old.plane[1], c) >> 1) | at(old.plane[1], c - 1));
    w.plane[2][i] = static_cast<uint8_t>((at(old.plane[2], c) << 1) | at(old.plane[2], c - 1));
    w.plane[3][i] = static_cast<uint8_t>((at(old.plane[3], c) << 1) | at(old.plane[3], c + 1));
  }
}

void SlideWaves(LightWavePlanes& w) {
  w.plane[0].fill(0);
  w.plane[2].fill(0);
  // Runs from the right end down, so each column is copied before it is overwritten.
  for (int c = kColumns - 1; c > 0; --c)
    w.plane[1][static_cast<std::size_t>(c)] = w.plane[1][static_cast<std::size_t>(c - 1)];
  w.plane[1][0] = 0;
  for (int c = 0; c + 1 < kColumns; ++c)
    w.plane[3][static_cast<std::size_t>(c)] = w.plane[3][static_cast<std::size_t>(c + 1)];
  w.plane[3][kColumns - 1] = 0;
}

bool SetWaveCellOf(LightWavePlanes& w, int led) {
  const std::optional<T::Cell> cell = T::CellOf(led);
  if (!cell) return false;
  w.SetCell(cell->column, cell->row);
  return true;
}

}  // namespace korvalen
