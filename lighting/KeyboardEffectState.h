#pragma once
// Where the keyboard's lighting effects stand: one byte per LED and per kind of state, the four
// wave planes, and the effect counters. Owned by one renderer; used by one thread at a time.

#include <array>
#include <cstdint>

#include "lighting/KeyboardLightTables.h"
#include "lighting/LightEffectState.h"

namespace korvalen {

// Four planes of one byte per grid column; bit r of a byte stands for grid row r (0 on top).
// Bits 6 and 7 are rows without LEDs: they travel with the wave but light nothing.
struct LightWavePlanes {
  static constexpr int kPlaneCount = 4;
  std::array<std::array<uint8_t, KeyboardLightTables::kGridColumns>, kPlaneCount> plane{};

  // The bits of one column in all four planes together; 0 outside the grid.
  uint8_t ColumnBits(int column) const;
  // Sets bit `row` of `column` in all four planes; columns outside the grid and rows past bit 7
  // are ignored.
  void SetCell(int column, int row);
  void Clear() { plane = {}; }
  bool operator==(const LightWavePlanes&) const = default;
};

struct KeyboardEffectState {
  using LedBytes = std::array<uint8_t, KeyboardLightTables::kLedCount>;

  static constexpr uint8_t kGlowIdle = 0;
  static constexpr uint8_t kGlowRising = 1;
  static constexpr uint8_t kGlowFalling = 2;

  LedBytes level{};  // 255 fully lit; the fades lower it
  LedBytes hue{};    // the LED's own wheel position
  LedBytes glow{};   // kGlow*: glow effects
  LedBytes held{};   // 1 while the key is held (glow with neighbours)
  LedBytes phase{};  // decay phase of the sparkling fade
  LightWavePlanes waves;
  uint8_t waveTick = 0;  // wave pacing; the rain's phase
  uint8_t p1 = 0;        // effect position
  uint8_t p2 = 0;
  LightEffectState base;  // the whole-keyboard effects (colour cycle, blink, four colours)
};

// Positions, wave tick, levels, hues, decay phases and wave planes back to 0. The glow and held
// states stay: a key still held keeps its glow across a mode change.
void ResetEffectState(KeyboardEffectState& state);

}  // namespace korvalen
