// The keyboard modes driven by each LED's level: glows, waves, rain, sparkles, seeds, the snake
// and the sweep. Every one ends by drawing its LEDs in their hue (or the fixed colour) at the
// brightness scaled by the level.

#include <algorithm>

#include "lighting/KeyStates.h"
#include "lighting/KeyboardModeSteps.h"
#include "lighting/KeyboardStepHelpers.h"
#include "lighting/LightWaves.h"
#include "lighting/StepPhase.h"

namespace korvalen {

using namespace keyboard_steps;

namespace {

constexpr unsigned kWheel = T::kWheelModulus;
// A level or phase at or above this starts over; testing at or above (not only equal) keeps odd
// steps from running past the decay curve's 192 entries.
constexpr int kDecayEnd = T::kDecayLength;
constexpr uint8_t kSnakeLevel = 254;
constexpr int kSparklesPerStep = 6;
constexpr int kRainPairRuns = 30;  // the pair phase lights pairs 0..30 (mod 16)
constexpr uint8_t kRainPuddleLed = 52;
constexpr uint8_t kRainDrainLed = 72;
constexpr uint8_t kRainEdgeLed = 115;

// The rain's phase is kept in waveTick and runs rows, pairs, splash, ripple and fade, then rows
// again.
enum RainPhase : uint8_t { kRainRows, kRainPairs, kRainSplash, kRainRipple, kRainFade };

uint8_t RandomHue(LightRandom& random) {
  return static_cast<uint8_t>(random.Below(kWheel));
}

// Lights an LED fully, with a random hue when the rainbow is on.
void Light(KeyboardEffectState& s, int led, bool rainbow, LightRandom& random) {
  if (!T::IsLed(led)) return;
  s.level[static_cast<std::size_t>(led)] = 255;
  if (rainbow) s.hue[static_cast<std::size_t>(led)] = RandomHue(random);
}

// The LED's level scales the brightness before HueEntry picks its hue or the fixed colour.
void DrawLevel(const KeyboardEffectState& s, KeyboardFrame& f, const LightParams& p,
               std::size_t led, uint8_t bright) {
  f[led] = HueEntry(s, p, led, Scale(bright, s.level[led]));
}

// Every LED: one fade step of `variant`, then drawn at its level.
void FadeAndDrawAll(KeyboardEffectState& s, KeyboardFrame& f, const LightParams& p, int variant) {
  const uint8_t bright = Bright(p);
  for (std::size_t led = 0; led < f.size(); ++led) {
    // The fade comes before the draw, so an LED just set to 255 shows one step lower: on a variant
    // other than 0 and 29 it loses 40 and is drawn at 215.
    s.level[led] = FadeStep(s.level[led], variant);
    DrawLevel(s, f, p, led, bright);
  }
}

// The same over the key order list's first `count` entries.
void FadeAndDrawKeys(KeyboardEffectState& s, KeyboardFrame& f, const LightParams& p, int variant,
                     int count) {
  const uint8_t bright = Bright(p);
  for (int i = 0; i < count; ++i) {
    const uint8_t led = T::kKeyOrder[static_cast<std::size_t>(i)];
    if (!T::IsLed(led)) continue;
    s.level[led] = FadeStep(s.level[led], variant);
    DrawLevel(s, f, p, led, bright);
  }
}

// Column `column`'s planes holding exactly bit `row` get it again in all four planes.
void Reseed(LightWavePlanes& w, int column, int row) {
  // ColumnBits ORs the four planes, so the test passes only when that row is the column's only bit
  // in all of them, and SetCell then restores it in all four; for row 6 the union must equal 0x40.
  if (w.ColumnBits(column) == (1u << row)) w.SetCell(column, row);
}

}  // namespace

void StepGlow(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in) {
  const uint8_t bright = Bright(in.params);
  for (std::size_t led = 0; led < f.size(); ++led) {
    // Rising adds 15 a step, so a level of 0 reaches 255 after 17 steps, and falling takes 5, so
    // 255 falls to 0 in 51 steps. Idle LEDs keep their level.
    if (s.glow[led] == KeyboardEffectState::kGlowRising)
      s.level[led] = static_cast<uint8_t>(std::min(s.level[led] + 15, 255));
    else if (s.glow[led] == KeyboardEffectState::kGlowFalling)
      s.level[led] = static_cast<uint8_t>(std::max(s.level[led] - 5, 0));
    DrawLevel(s, f, in.params, led, bright);
  }
}

void StepRipple(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in) {
  const LightParams& p = in.params;
  LightWavefronts(s, p.multiColor != 0, in.random);
  AdvanceWaves(s.waves);
  const uint8_t bright = Bright(p);
  for (std::size_t led = 0; led < f.size(); ++led) {
    // Fade variant 8 uses the general curve, and each hue moves 7 wheel positions up per step, so
    // the ripple's colours drift as they fade.
    s.level[led] = FadeStep(s.level[led], 8);
    s.hue[led] = StepPhase(1, kWheel, s.hue[led], 7);
    DrawLevel(s, f, p, led, bright);
  }
}

void StepSlide(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in) {
  LightWavefronts(s, in.params.multiColor != 0, in.random);
  SlideWaves(s.waves);
  FadeAndDrawAll(s, f, in.params, 9);
}

void StepSparkle(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in) {
  for (int i = 0; i < kSparklesPerStep; ++i) {
    const uint8_t pick = T::kSparkleIndex[in.random.Below(T::kSparkleLength)];
    // The index table may hold picks past the candidate list; those tries light nothing, so up to
    // six LEDs light per step.
    if (pick >= T::kSparkleLength) continue;
    const uint8_t led = T::kSparkleCandidates[pick];
    if (!T::IsLed(led)) continue;
    s.level[led] = 255;
    s.hue[led] = RandomHue(in.random);
  }
  FadeAndDrawAll(s, f, in.params, 10);
}

void StepPulsingWaves(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in) {
  constexpr int kColumn = 9;
  // Column 9's top row and row 6 are reseeded every step, whatever the tick.
  Reseed(s.waves, kColumn, 0);
  Reseed(s.waves, kColumn, 6);
  // waveTick reads 0, 1 and 2 on the first three steps, and the waves advance only on 2; the tick
  // is then reset and incremented to 1, so the waves move on every second step after the third.
  if (s.waveTick > 1) {
    s.waveTick = 0;
    LightWavefronts(s, in.params.multiColor != 0, in.random);
    AdvanceWaves(s.waves);
  }
  ++s.waveTick;
  FadeAndDrawAll(s, f, in.params, 13);
}

void StepRain(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in) {
  const bool rainbow = in.params.multiColor != 0;
  switch (s.waveTick) {
    case kRainRows:
      if (s.p1 < T::kRainSteps)
        for (uint8_t led : T::kRain[s.p1]) Light(s, led, rainbow, in.random);
      if (++s.p1 >= T::kRainSteps) {
        s.p1 = 0;
        s.waveTick = kRainPairs;
      }
      break;
    case kRainPairs:
      // p1 runs from 0 to 30, which makes 31 runs through the pair list wrapped at its count;
      // after that the phase waits until the drain LED has faded to 0.
      if (s.p1 <= kRainPairRuns) {
        for (uint8_t led : T::kRainPairs[s.p1 % T::kRainPairCount])
          Light(s, led, rainbow, in.random);
        ++s.p1;
      } else if (s.level[kRainDrainLed] == 0) {
        s.waveTick = kRainSplash;
        s.p1 = 0;
      }
      break;
    case kRainSplash:
      SetWaveCellOf(s.waves, kRainPuddleLed);
      s.waveTick = kRainRipple;
      break;
    case kRainRipple:
      LightWavefronts(s, rainbow, in.random);
      AdvanceWaves(s.waves);
      // The ripple runs until it lights the edge LED, and the fade phase then waits for that LED
      // to go dark before the rain restarts at row 0.
      if (s.level[kRainEdgeLed] != 0) s.waveTick = kRainFade;
      break;
    case kRainFade:
      if (s.level[kRainEdgeLed] == 0) {
        s.waveTick = kRainRows;
        s.p1 = 0;
      }
      break;
    default:  // a tick left by another mode
      s.waveTick = kRainRows;
      s.p1 = 0;
      break;
  }
  // Every rain phase fades and draws all LEDs with variant 14, so the waits above end through this
  // fade.
  FadeAndDrawAll(s, f, in.params, 14);
}

void StepSeeds(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in) {
  const uint8_t bright = Bright(in.params);
  for (int i = 0; i < T::kKeyOrderSpan; ++i) {
    const uint8_t led = T::kKeyOrder[static_cast<std::size_t>(i)];
    if (!T::IsLed(led)) continue;
    // Here the level is a decay-curve position stepped by 2; at kDecayEnd or beyond it starts over
    // at 0 with a new random hue.
    int level = s.level[led] + 2;
    if (level >= kDecayEnd) {
      level = 0;
      s.hue[led] = RandomHue(in.random);
    }
    s.level[led] = static_cast<uint8_t>(level);
    f[led] = HueEntry(s, in.params, led, Scale(bright, T::kDecayCurve[level]));
  }
}

void StepCornerWaves(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in) {
  Reseed(s.waves, 1, 0);
  // Reseeds column 1's top row and the last column's row 6, then fades only the first
  // kKeyOrderSpan key-order entries.
  Reseed(s.waves, T::kGridColumns - 1, 6);
  LightWavefronts(s, in.params.multiColor != 0, in.random);
  AdvanceWaves(s.waves);
  FadeAndDrawKeys(s, f, in.params, 17, T::kKeyOrderSpan);
}

void StepDecayPhases(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in) {
  const uint8_t bright = Bright(in.params);
  for (uint8_t led : T::kKeyOrder) {
    if (!T::IsLed(led)) continue;
    // Uses the separate phase bytes, stepped by 1, so levels set by other modes stay as they are.
    int phase = s.phase[led] + 1;
    if (phase >= kDecayEnd) {
      phase = 0;
      s.hue[led] = RandomHue(in.random);
    }
    s.phase[led] = static_cast<uint8_t>(phase);
    f[led] = HueEntry(s, in.params, led, Scale(bright, T::kDecayCurve[phase]));
  }
}

void StepSnake(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in) {
  if (in.params.direction) {
    // Going up, p1 lights snake positions 0 to kSnakeLength − 1; at kSnakeLength it resets to 0,
    // and that step lights nothing.
    if (s.p1 >= T::kSnakeLength) {
      s.p1 = 0;
    } else {
      const uint8_t led = T::SnakeAt(s.p1);
      if (T::IsLed(led)) s.level[led] = kSnakeLevel;
      ++s.p1;
    }
  } else if (s.p1 == 0) {
    // Going down, p1 jumps from 0 to kSnakeLength and counts back, so position 0 is never lit in
    // this direction.
    s.p1 = T::kSnakeLength;
  } else {
    // Position 170 is one past the list: that step lights nothing, as on the way up.
    const uint8_t led = T::SnakeAt(s.p1);
    if (T::IsLed(led)) s.level[led] = kSnakeLevel;
    --s.p1;
  }
  FadeAndDrawKeys(s, f, in.params, 21, T::kKeyOrderLength);
}

void StepSweep(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in) {
  const LightParams& p = in.params;
  s.p1 = StepPhase(p.direction, T::kSweepSteps, s.p1, 1);
  if (s.p1 < T::kSweepSteps) {
    for (uint8_t led : T::kSweep[s.p1]) {
      if (!T::IsLed(led)) continue;
      s.level[led] = 255;
      s.hue[led] = 0;
    }
  }
  const uint8_t bright = Bright(p);
  for (std::size_t led = 0; led < f.size(); ++led) {
    // Level falls 5 and hue climbs 3 per step, both clamped, so 20 steps after a sweep an LED is
    // at level 155 and hue 60. With multicolour the hue alone sets the colour and the level is not
    // drawn.
    s.level[led] = static_cast<uint8_t>(std::max(s.level[led] - 5, 0));
    s.hue[led] = static_cast<uint8_t>(std::min(s.hue[led] + 3, 255));
    f[led] =
        p.multiColor ? WheelEntry(s.hue[led], bright) : FixedEntry(p, Scale(bright, s.level[led]));
  }
}

}  // namespace korvalen
