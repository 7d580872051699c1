/*
 * Maps mode numbers to their steps and sets up each mode's starting state. StartKeyboardMode
 * clears the effect state, then adds the mode's own start (seed levels, decay phases, a wave cell
 * or spread hues). StepKeyboardMode advances one step and returns false when it has no case, so
 * the caller can run something else. The five base effects write one shared entry to every LED
 * through StepBase.
 */
#include "lighting/KeyboardModeSteps.h"

#include "lighting/BaseEffects.h"
#include "lighting/KeyboardStepHelpers.h"

namespace korvalen {

using namespace keyboard_steps;

namespace {

// Every LED gets the single entry the base step computes from the shared base state, so these
// modes are uniform across the keyboard.
void StepBase(BaseEffectStep step, KeyboardEffectState& s, KeyboardFrame& f,
              const KeyboardStepInputs& in) {
  f.fill(step(s.base, in.params, in.nowMs, kDeviceEffectRules));
}

// Reads the seed grid as 23 columns of 7 cells and the levels as 6 per column. Each LED found gets
// level SeedLevelAt(6·c + r) and hue 7·c, so column 22 gets hue 154.
void StartSeeds(KeyboardEffectState& s) {
  for (int c = 0; c < T::kGridColumns; ++c) {
    for (int r = 0; r < T::kSeedGridGroup; ++r) {
      const uint8_t led = T::SeedGridAt(T::kSeedGridGroup * c + r);
      if (!T::IsLed(led)) continue;
      // Rows of 7 over levels of 6 per column: the last cell would read past the 138 levels.
      const std::optional<uint8_t> level = T::SeedLevelAt(T::kGridRows * c + r);
      if (!level) continue;
      s.level[led] = *level;
      s.hue[led] = static_cast<uint8_t>(7 * c);
    }
  }
}

// Phases run down 35 per cell within a column, starting from 192 − 8·c and adding 158 when the
// result would go below 0. For column 0 the sequence is 157, 122, 87, 52, 17, then 175. `a` moves
// on even for cells without an LED, so later rows keep their phase.
void StartDecayPhases(KeyboardEffectState& s) {
  for (int c = 0; c < T::kGridColumns; ++c) {
    int a = 192 - 8 * c;
    for (int r = 0; r < T::kSeedGridGroup; ++r) {
      const int b = a - 35 >= 0 ? a - 35 : a + 158;
      const uint8_t led = T::SeedGridAt(T::kSeedGridGroup * c + r);
      if (T::IsLed(led)) {
        s.phase[led] = static_cast<uint8_t>(b);
        s.hue[led] = static_cast<uint8_t>(7 * c);
      }
      a = b;
    }
  }
}

}  // namespace

// Each mode this accepts has a case in StepKeyboardMode, and mode 25 shares mode 7's case.
bool HasKeyboardModeStep(uint8_t mode) {
  return mode >= 1 && mode <= 30 && mode != kKeyboardModeEffectList && mode != kKeyboardModeAudio;
}

// Hues run 0, 33, 66, …, 165, then 198 mod 192 = 6, in LED-number order.
void SpreadHues(KeyboardEffectState& s) {
  unsigned hue = 0;
  for (auto& h : s.hue) {
    h = static_cast<uint8_t>(hue);
    hue = (hue + 33) % T::kWheelModulus;
  }
}

void StartKeyboardMode(uint8_t mode, KeyboardEffectState& s, KeyboardFrame& f,
                       const KeyboardStepInputs& in) {
  // The reset comes first, so each start below only adds to cleared state.
  ResetEffectState(s);
  switch (mode) {
    case 13:
      s.waves.SetCell(9, 6);
      break;
    case 15:
      StartSeeds(s);
      break;
    case 17:
      s.waves.SetCell(1, 0);
      break;
    // The custom colours go straight into the frame, so they show before the first step.
    case kKeyboardModeCustom:
      f = in.customColours;
      SpreadHues(s);
      break;
    case 20:
      StartDecayPhases(s);
      break;
    default:
      SpreadHues(s);
      break;
  }
}

bool StepKeyboardMode(uint8_t mode, KeyboardEffectState& s, KeyboardFrame& f,
                      const KeyboardStepInputs& in) {
  switch (mode) {
    case 1:
      StepColumnWave(s, f, in);
      return true;
    case 2:
      StepColumnWheel(s, f, in);
      return true;
    case 3:
      StepKeyOrderWave(s, f, in);
      return true;
    case 4:
      StepBase(StepSpectrum, s, f, in);
      return true;
    case 5:
      StepColumnBreathing(s, f, in);
      return true;
    case 6:
      StepRings(s, f, in);
      return true;
    case 7:
    case kKeyboardModeGlowNeighbours:
      StepGlow(s, f, in);
      return true;
    case 8:
      StepRipple(s, f, in);
      return true;
    case 9:
      StepSlide(s, f, in);
      return true;
    case 10:
      StepSparkle(s, f, in);
      return true;
    case 11:
      StepHueDrift(s, f, in);
      return true;
    case 12:
      StepRows(s, f, in);
      return true;
    case 13:
      StepPulsingWaves(s, f, in);
      return true;
    case 14:
      StepRain(s, f, in);
      return true;
    case 15:
      StepSeeds(s, f, in);
      return true;
    case 16:
      StepZoneColour(s, f, in);
      return true;
    case 17:
      StepCornerWaves(s, f, in);
      return true;
    case 18:
      StepMovingRings(s, f, in);
      return true;
    case kKeyboardModeCustom:
      StepCustomColours(s, f, in);
      return true;
    case 20:
      StepDecayPhases(s, f, in);
      return true;
    case 21:
      StepSnake(s, f, in);
      return true;
    case 23:
      StepBase(StepFlash, s, f, in);
      return true;
    case 24:
      StepSweep(s, f, in);
      return true;
    case 26:
      StepBase(StepBreathingCycle, s, f, in);
      return true;
    case 27:
      StepBase(StepFlashCycle, s, f, in);
      return true;
    case 28:
      StepBase(StepOff, s, f, in);
      return true;
    case kKeyboardModeExternalColour:
      StepExternalColour(s, f, in);
      return true;
    default:
      return false;
  }
}

}  // namespace korvalen
