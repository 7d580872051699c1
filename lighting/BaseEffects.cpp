/*
 * Each step function advances one LightEffectState and returns the single packed LED entry for
 * that step, and StepOf maps a BaseEffect to its function. The breathing steps walk the phase
 * through 128 positions with StepPhase and take their alpha from the breathing curve scaled by the
 * brightness level. The flash steps toggle on the clock through FlashToggle and return 0 for the
 * dark half. Phase and colourIndex are shared by every effect, so the cycle steps first clamp a
 * value left by another effect before they index the four-colour list.
 */
#include "lighting/BaseEffects.h"

#include "lighting/LedEntry.h"
#include "lighting/LightTables.h"
#include "lighting/StepPhase.h"

namespace korvalen {

namespace {

constexpr uint8_t kBreathingLength = 128;
constexpr uint8_t kWheelLength = 192;
constexpr uint8_t kBreathingColourStep = 16;
constexpr uint8_t kFourColourCount = static_cast<uint8_t>(LightTables::kFourColours.size());

LightTables::Rgb FixedColour(const LightParams& p) {
  return {p.red, p.green, p.blue};
}

uint8_t Brightness(const LightParams& p) {
  return LightTables::BrightnessOf(p.brightness);
}

// Curve value times brightness, shifted right by 8: a curve value of 200 at brightness 128 gives
// 100. The modulo keeps a phase left at a wheel position by another effect inside the 128-entry
// curve.
uint8_t BreathingAlpha(uint8_t phase, const LightParams& p) {
  return static_cast<uint8_t>(
      LightTables::kBreathingCurve[phase % kBreathingLength] * Brightness(p) >> 8);
}

// Toggles the blink state once the flash period has passed; true when it toggled.
bool FlashToggle(LightEffectState& s, const LightParams& p, uint32_t nowMs) {
  // Unsigned subtraction keeps the elapsed time right across a wrap of the millisecond counter.
  if (nowMs - s.lastToggleMs < LightTables::FlashPeriodMs(p.speed)) return false;
  s.blink = s.blink ? 0 : 1;
  s.lastToggleMs = nowMs;
  return true;
}

}  // namespace

uint32_t StepBreathing(LightEffectState& s, const LightParams& p, uint32_t,
                       const EffectRules& rules) {
  s.phase = StepPhase(p.direction, kBreathingLength, s.phase, 1);
  // With the sync rules the colour moves on at phases 0 and 1, and only with multicolour; with the
  // device rules only phase 0 qualifies, whatever the multicolour flag.
  if (s.phase < rules.breathingColourBelowPhase &&
      (p.multiColor || !rules.breathingColourOnlyMulticolour)) {
    const int next = s.colourIndex + kBreathingColourStep;
    // With the sync rules, index 176 plus 16 is 192, which is past 191, so the index starts over
    // at 0.
    s.colourIndex = next > rules.breathingLastColourIndex ? 0 : static_cast<uint8_t>(next);
  }
  const LightTables::Rgb colour =
      p.multiColor ? LightTables::kColourWheel[s.colourIndex] : FixedColour(p);
  return PackLedColour(colour, BreathingAlpha(s.phase, p));
}

uint32_t StepBreathingCycle(LightEffectState& s, const LightParams& p, uint32_t,
                            const EffectRules&) {
  s.phase = StepPhase(p.direction, kBreathingLength, s.phase, 1);
  // The index may still hold a wheel position of another effect.
  if (s.colourIndex >= kFourColourCount) s.colourIndex = 0;
  // The phase returns to 0 once per breath, so the colour moves on once per breath: after index 3
  // the index wraps to 0.
  if (s.phase == 0 && ++s.colourIndex >= kFourColourCount) s.colourIndex = 0;
  return PackLedColour(LightTables::kFourColours[s.colourIndex], BreathingAlpha(s.phase, p));
}

uint32_t StepStatic(LightEffectState&, const LightParams& p, uint32_t, const EffectRules&) {
  return PackLedColour(FixedColour(p), Brightness(p));
}

uint32_t StepSpectrum(LightEffectState& s, const LightParams& p, uint32_t,
                      const EffectRules& rules) {
  const uint8_t direction = rules.spectrumFollowsDirection ? p.direction : 1;
  s.phase = StepPhase(direction, kWheelLength, s.phase, 1);
  return PackLedColour(LightTables::kColourWheel[s.phase], Brightness(p));
}

uint32_t StepFlash(LightEffectState& s, const LightParams& p, uint32_t nowMs,
                   const EffectRules& rules) {
  if (FlashToggle(s, p, nowMs)) {
    // Wraps to 0 rather than to the remainder: phase 180 plus 14 gives 194, which becomes 0.
    const int next = s.phase + rules.flashColourStep;
    s.phase = next >= kWheelLength ? 0 : static_cast<uint8_t>(next);
  }
  if (!s.blink) return 0;
  const LightTables::Rgb colour =
      p.multiColor ? LightTables::kColourWheel[s.phase] : FixedColour(p);
  return PackLedColour(colour, Brightness(p));
}

uint32_t StepFlashCycle(LightEffectState& s, const LightParams& p, uint32_t nowMs,
                        const EffectRules&) {
  // The phase may still hold a wheel position of another effect.
  if (s.phase >= kFourColourCount) s.phase = 0;
  // The colour moves on when the light comes on; moving it on at every toggle as well would show
  // only two of the four colours.
  if (FlashToggle(s, p, nowMs) && s.blink && ++s.phase >= kFourColourCount) s.phase = 0;
  return s.blink ? PackLedColour(LightTables::kFourColours[s.phase], Brightness(p)) : 0;
}

uint32_t StepOff(LightEffectState&, const LightParams&, uint32_t, const EffectRules&) {
  return 0;
}

BaseEffectStep StepOf(BaseEffect effect) {
  switch (effect) {
    case BaseEffect::Breathing:
      return StepBreathing;
    case BaseEffect::BreathingCycle:
      return StepBreathingCycle;
    case BaseEffect::Static:
      return StepStatic;
    case BaseEffect::Spectrum:
      return StepSpectrum;
    case BaseEffect::Flash:
      return StepFlash;
    case BaseEffect::FlashCycle:
      return StepFlashCycle;
    case BaseEffect::Off:
      return StepOff;
  }
  // Reached only for a value outside the enumerators.
  return StepOff;
}

}  // namespace korvalen
