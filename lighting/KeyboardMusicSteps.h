#pragma once
// The keyboard's music mode (29): seven sub-modes drawn from the 25 band levels, and the beat
// trigger that fires ripples from LED 51 in sub-mode 2. Pure steps over explicit state; the
// per-key fade level and wheel position are the renderer's level and hue, the ripples its wave
// planes.

#include <array>
#include <cstdint>

#include "lighting/KeyboardEffectState.h"
#include "lighting/KeyboardModeSteps.h"
#include "lighting/LightParams.h"
#include "lighting/LightRandom.h"
#include "lighting/MusicBandInput.h"
#include "lighting/MusicLightSetting.h"

namespace korvalen {

struct KeyboardMusicState {
  uint8_t wheel = 0;        // 0..191
  uint8_t bandOffset = 0;   // 0..24, sub-modes 1 and 4
  uint8_t stepCounter = 0;  // sub-mode 4's slow offset rotation
  std::array<int32_t, KeyboardLightTables::kGridColumns> launched{};  // sub-mode 4
  int beat = 0;                                                       // sub-mode 2's accumulator
  bool operator==(const KeyboardMusicState&) const = default;
};

inline constexpr int kMusicRippleLed = 51;
inline constexpr int kMusicBeatThreshold = 70;

// 600 − ⌊v·600/2000⌋: 600 for silence, falling as the band gets louder; below 0 for very loud.
int MusicLevel(int32_t band);
// The same, with a level below 0 read as 500.
int MusicClampedLevel(int32_t band);

// One music step of `setting.subMode` with the bands a delivery left (`bands`, taken by the
// caller). Sub-mode 2 ignores them: its ripples come from the beat trigger.
void StepAudioEffect(KeyboardMusicState& music, KeyboardEffectState& state, KeyboardFrame& frame,
                     const MusicLightSetting& setting, const LightParams& params,
                     const MusicBandInput::Levels& bands, LightRandom& random);

// The beat trigger on one delivery (mode 29, sub-mode 2): accumulates the loudness and, past
// the threshold, starts a ripple at LED 51 in `state`'s wave planes. True when it fired.
bool MusicBeat(KeyboardMusicState& music, KeyboardEffectState& state,
               const MusicBandInput::Levels& bands);

}  // namespace korvalen
