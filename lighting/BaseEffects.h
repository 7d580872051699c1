#pragma once
// The base lighting effects as pure steps: each advances an effect state by one step for a light
// setting at a time (milliseconds, used by the flash effects) and returns the LED entry that every
// LED shows after it. A device's lighting thread and the main window's synchronised effect run
// the same steps; the few points where the synchronised effect is specified to step differently
// are the rules passed in.

#include <cstdint>

#include "lighting/LightEffectState.h"
#include "lighting/LightParams.h"

namespace korvalen {

enum class BaseEffect : uint8_t {
  Breathing,
  BreathingCycle,
  Static,
  Spectrum,
  Flash,
  FlashCycle,
  Off
};

struct EffectRules {
  // Breathing: the wheel colour moves on (16 positions) while the new phase is below this.
  uint8_t breathingColourBelowPhase;
  // Breathing: the colour moves on only while multicolour is on.
  bool breathingColourOnlyMulticolour;
  // Breathing: a colour index past this starts over at 0.
  uint8_t breathingLastColourIndex;
  // Flash: wheel positions the colour moves on by at each toggle.
  uint8_t flashColourStep;
  // Spectrum: the setting's direction decides which way the wheel turns; otherwise it turns up.
  bool spectrumFollowsDirection;
};

// A device's own effects: one colour step per breath at phase 0, through wheel positions 0..192.
inline constexpr EffectRules kDeviceEffectRules{1, false, 192, 16, true};
// The main window's synchronised effect: the breathing colour moves on at phases 0 and 1, with
// multicolour only, through positions 0..176; the flash colour moves 14 positions; the colour
// cycle always turns up.
inline constexpr EffectRules kSyncEffectRules{2, true, 191, 14, false};

using BaseEffectStep = uint32_t (*)(LightEffectState& state, const LightParams& params,
                                    uint32_t nowMs, const EffectRules& rules);

// Alpha: breathing curve at the phase, scaled by the brightness; colour: the wheel at the colour
// index with multicolour, else the fixed colour.
uint32_t StepBreathing(LightEffectState& state, const LightParams& params, uint32_t nowMs = 0,
                       const EffectRules& rules = kDeviceEffectRules);
// Breathes through the four-colour list, one colour per breath.
uint32_t StepBreathingCycle(LightEffectState& state, const LightParams& params, uint32_t nowMs = 0,
                            const EffectRules& rules = kDeviceEffectRules);
uint32_t StepStatic(LightEffectState& state, const LightParams& params, uint32_t nowMs = 0,
                    const EffectRules& rules = kDeviceEffectRules);
// One wheel position per step.
uint32_t StepSpectrum(LightEffectState& state, const LightParams& params, uint32_t nowMs = 0,
                      const EffectRules& rules = kDeviceEffectRules);
// Toggles on and off once the speed's flash period has passed since the last toggle.
uint32_t StepFlash(LightEffectState& state, const LightParams& params, uint32_t nowMs,
                   const EffectRules& rules = kDeviceEffectRules);
// Flashes through the four-colour list, the next colour each time the light comes on.
uint32_t StepFlashCycle(LightEffectState& state, const LightParams& params, uint32_t nowMs,
                        const EffectRules& rules = kDeviceEffectRules);
uint32_t StepOff(LightEffectState& state, const LightParams& params, uint32_t nowMs = 0,
                 const EffectRules& rules = kDeviceEffectRules);

BaseEffectStep StepOf(BaseEffect effect);

}  // namespace korvalen
