#pragma once
// The wave planes of the ripple effects: lighting the LEDs under set bits, spreading the four
// planes diagonally, and sliding them sideways.

#include <cstdint>

#include "lighting/KeyboardEffectState.h"
#include "lighting/LightRandom.h"

namespace korvalen {

// Every grid LED under a bit set in any plane becomes fully lit and, with `rainbow`, takes a
// random hue 0..191. Bits 6 and 7 name no grid row and light nothing.
void LightWavefronts(KeyboardEffectState& state, bool rainbow, LightRandom& random);
// Plane 0 spreads up-left, 1 up-right, 2 down-right, 3 down-left: each column takes its own bits
// moved one row and the bits of its neighbour column on the side the wave comes from.
void AdvanceWaves(LightWavePlanes& waves);
// Planes 0 and 2 go dark; plane 1 moves one column right, plane 3 one column left.
void SlideWaves(LightWavePlanes& waves);
// A key press on the wave planes: the LED's grid cell is set in all four planes. False (and
// nothing set) for an LED without a grid cell.
bool SetWaveCellOf(LightWavePlanes& waves, int led);

}  // namespace korvalen
