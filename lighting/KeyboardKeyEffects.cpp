/*
 * Turns a key event into one mode's reaction on the shared effect state. The glow lights the key
 * with a random hue, and the two wave modes set the key's wave cell on a press. The glow with
 * neighbours raises the key and a pattern of nearby cells on a press, and lowers that pattern on
 * the release. LED 62 is swapped for 55 first, and a non-LED or an action other than press or
 * release returns false before the mode is looked at.
 */
#include "lighting/KeyboardKeyEffects.h"

#include <algorithm>
#include <array>
#include <optional>

#include "lighting/KeyboardLightTables.h"
#include "lighting/LightWaves.h"

namespace korvalen {

namespace {

using T = KeyboardLightTables;
using S = KeyboardEffectState;

constexpr int kAliasLed = 62;
constexpr int kAliasTarget = 55;

// The cells a pressed key lights around it in the glow with neighbours: how much each gains on
// the press and loses on the release.
struct Neighbour {
  int dc;
  int dr;
  uint8_t gain;
  uint8_t loss;
};
// The four direct neighbours gain 150 and lose only 15; the diagonals and the cells two away lose
// 90.
constexpr std::array<Neighbour, 12> kNeighbours = {{
    {0, -1, 150, 15},
    {0, 1, 150, 15},
    {-1, 0, 150, 15},
    {1, 0, 150, 15},
    {-1, -1, 90, 90},
    {1, -1, 90, 90},
    {-1, 1, 90, 90},
    {1, 1, 90, 90},
    {0, -2, 90, 90},
    {0, 2, 90, 90},
    {-2, 0, 60, 90},
    {2, 0, 60, 90},
}};

uint8_t NeighbourLed(const T::Cell& cell, const Neighbour& n) {
  return T::GridAt(cell.column + n.dc, cell.row + n.dr);
}

void GlowDown(S& s, int led, LightRandom& random) {
  const auto i = static_cast<std::size_t>(led);
  s.glow[i] = S::kGlowRising;
  s.level[i] = 255;
  s.hue[i] = static_cast<uint8_t>(random.Below(T::kWheelModulus));
}

void NeighboursDown(S& s, int led) {
  const auto i = static_cast<std::size_t>(led);
  s.held[i] = 1;
  s.glow[i] = S::kGlowRising;
  s.level[i] = 255;
  const std::optional<T::Cell> cell = T::CellOf(led);
  if (!cell) return;
  for (const Neighbour& n : kNeighbours) {
    const uint8_t other = NeighbourLed(*cell, n);
    if (!T::IsLed(other)) continue;
    // Gains add to the current level and clamp, so 200 plus 150 stays at 255.
    s.level[other] = static_cast<uint8_t>(std::min(s.level[other] + n.gain, 255));
    s.glow[other] = S::kGlowRising;
  }
}

void NeighboursUp(S& s, int led) {
  s.held[static_cast<std::size_t>(led)] = 0;
  // The LEDs still lit by another held key: the key's own and its pattern.
  std::array<bool, T::kLedCount> kept{};
  for (int h = 0; h < T::kLedCount; ++h) {
    if (!s.held[static_cast<std::size_t>(h)]) continue;
    kept[static_cast<std::size_t>(h)] = true;
    if (const std::optional<T::Cell> cell = T::CellOf(h)) {
      for (const Neighbour& n : kNeighbours)
        if (const uint8_t other = NeighbourLed(*cell, n); T::IsLed(other)) kept[other] = true;
    }
  }
  if (const std::optional<T::Cell> cell = T::CellOf(led)) {
    for (const Neighbour& n : kNeighbours) {
      const uint8_t other = NeighbourLed(*cell, n);
      if (!T::IsLed(other) || kept[other]) continue;
      s.glow[other] = S::kGlowFalling;
      // A level of 100 losing 90 ends at 10; a level of 10 losing 15 stops at 0.
      s.level[other] = static_cast<uint8_t>(std::max(s.level[other] - n.loss, 0));
    }
  }
  // The released key falls only when no other held key covers it.
  if (!kept[static_cast<std::size_t>(led)]) s.glow[static_cast<std::size_t>(led)] = S::kGlowFalling;
}

}  // namespace

bool ApplyKeyboardKeyEvent(uint8_t mode, S& s, int led, int action, LightRandom& random) {
  if (led == kAliasLed) led = kAliasTarget;
  if (!T::IsLed(led) || (action != kKeyActionDown && action != kKeyActionUp)) return false;
  const bool down = action == kKeyActionDown;
  switch (mode) {
    case 7:
      if (down)
        GlowDown(s, led, random);
      else
        s.glow[static_cast<std::size_t>(led)] = S::kGlowFalling;
      return true;
    case 8:
    case 9:
      // A release is ignored here, yet it still counts as a reaction.
      if (down) SetWaveCellOf(s.waves, led);
      return true;
    case 25:
      if (down)
        NeighboursDown(s, led);
      else
        NeighboursUp(s, led);
      return true;
    default:
      return false;
  }
}

}  // namespace korvalen
