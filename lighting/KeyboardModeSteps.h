#pragma once
// The keyboard's lighting modes as pure steps over explicit state: each advances the effect
// state by one step and writes the LEDs it names into the frame (other entries keep their
// values). Frame entries are packed with PackLedColour (lighting/LedEntry.h) and indexed by the
// keyboard's LED numbers.

#include <array>
#include <cstdint>

#include "lighting/KeyboardEffectState.h"
#include "lighting/KeyboardLightTables.h"
#include "lighting/LightParams.h"
#include "lighting/LightRandom.h"

namespace korvalen {

using KeyboardFrame = std::array<uint32_t, KeyboardLightTables::kLedCount>;

// Mode numbers with a meaning of their own outside the step table.
inline constexpr uint8_t kKeyboardModeCustom = 19;
inline constexpr uint8_t kKeyboardModeEffectList = 22;
inline constexpr uint8_t kKeyboardModeGlowNeighbours = 25;
inline constexpr uint8_t kKeyboardModeAudio = 29;
inline constexpr uint8_t kKeyboardModeExternalColour = 30;

// What a step reads besides the state: the setting, the clock (blink), the random source, the
// per-LED custom colours (mode 19) and the colour received for mode 30.
struct KeyboardStepInputs {
  const LightParams& params;
  uint32_t nowMs;
  LightRandom& random;
  const KeyboardFrame& customColours;
  uint32_t externalColour;
};

// Modes 1..21, 23..28 and 30 step on the step table's ticks; 22 and anything outside 1..30 is the
// effect-list player's, 29 the music's.
bool HasKeyboardModeStep(uint8_t mode);

// One step of the mode; false (nothing done) for a mode without a step of its own.
bool StepKeyboardMode(uint8_t mode, KeyboardEffectState& state, KeyboardFrame& frame,
                      const KeyboardStepInputs& in);

// A mode change: ResetEffectState, then the new mode's start (seeds, wave cells, custom colours
// or spread hues).
void StartKeyboardMode(uint8_t mode, KeyboardEffectState& state, KeyboardFrame& frame,
                       const KeyboardStepInputs& in);

// H[i] = 33 × i (mod 192): neighbouring LEDs far apart on the wheel.
void SpreadHues(KeyboardEffectState& state);

// The mode families (the dispatch above calls these).
// Colour positions: 1 column wave, 2 column wheel, 3 key order, 5 column breathing, 6 rings,
// 11 hue drift, 12 rows, 16 zones, 18 moving rings, 19 custom colours, 30 external colour; the
// whole-keyboard base effects 4, 23, 26, 27, 28.
void StepColumnWave(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in);
void StepColumnWheel(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in);
void StepKeyOrderWave(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in);
void StepColumnBreathing(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in);
void StepRings(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in);
void StepHueDrift(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in);
void StepRows(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in);
void StepZoneColour(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in);
void StepMovingRings(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in);
void StepCustomColours(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in);
void StepExternalColour(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in);
// Levels and fades: 7 and 25 glow, 8 ripple, 9 sliding light, 10 sparkle, 13 pulsing waves,
// 14 rain, 15 rising seeds, 17 corner waves, 20 sparkling decay, 21 snake, 24 sweep.
void StepGlow(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in);
void StepRipple(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in);
void StepSlide(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in);
void StepSparkle(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in);
void StepPulsingWaves(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in);
void StepRain(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in);
void StepSeeds(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in);
void StepCornerWaves(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in);
void StepDecayPhases(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in);
void StepSnake(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in);
void StepSweep(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in);

}  // namespace korvalen
