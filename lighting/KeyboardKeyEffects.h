#pragma once
// What a key press or release does to the keyboard's effect state in the reactive modes: the
// glow (7), the wave cells of the ripple and the sliding light (8, 9), and the glow with
// neighbours (25). Other modes ignore keys.

#include <cstdint>

#include "lighting/KeyboardEffectState.h"
#include "lighting/LightRandom.h"

namespace korvalen {

inline constexpr int kKeyActionDown = 1;
inline constexpr int kKeyActionUp = 2;

// `led` is the key's LED; LED 62, which has no grid cell, acts as its neighbour 55. True when the
// mode reacted.
bool ApplyKeyboardKeyEvent(uint8_t mode, KeyboardEffectState& state, int led, int action,
                           LightRandom& random);

}  // namespace korvalen
