// The keyboard modes that colour LEDs by their place: columns, rows, rings, the key order, and
// the whole-keyboard colours.

#include "lighting/KeyboardModeSteps.h"
#include "lighting/KeyboardStepHelpers.h"
#include "lighting/StepPhase.h"

namespace korvalen {

using namespace keyboard_steps;

namespace {

constexpr unsigned kWheel = T::kWheelModulus;
constexpr unsigned kPulse = T::kPulseLength;
constexpr uint8_t kBreathingLength = 128;

// Writes one entry to every grid row of a column through GridAt and SetLed.
void SetColumn(KeyboardFrame& f, int column, uint32_t entry) {
  for (int r = 0; r < T::kGridRows; ++r) SetLed(f, T::GridAt(column, r), entry);
}

void SetRow(KeyboardFrame& f, int row, uint32_t entry) {
  for (int c = 0; c < T::kGridColumns; ++c) SetLed(f, T::GridAt(c, row), entry);
}

// Only the ring LEDs that are keys.
void SetRing(KeyboardFrame& f, int ring, uint32_t entry) {
  for (uint8_t led : T::kRings[static_cast<std::size_t>(ring)])
    if (T::IsKey(led)) f[led] = entry;
}

void FillAll(KeyboardFrame& f, uint32_t entry) {
  f.fill(entry);
}

}  // namespace

void StepColumnWave(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in) {
  const LightParams& p = in.params;
  const uint8_t bright = Bright(p);
  if (p.multiColor) {
    // Column c reads the wheel 7 × c positions past p1 + 1, so neighbouring columns differ by 7
    // positions and the pattern moves one position per step.
    s.p1 = StepPhase(p.direction, kWheel, s.p1, 1);
    for (int c = 0; c < T::kGridColumns; ++c)
      SetColumn(f, c, WheelEntry(AddMod(s.p1 + 1u, 7u * c, kWheel), bright));
    return;
  }
  // Without multicolour the phase runs over the pulse length instead, and the pulse curve scales
  // the brightness of the fixed colour.
  s.p1 = StepPhase(p.direction, kPulse, s.p1, 1);
  for (int c = 0; c < T::kGridColumns; ++c) {
    const uint8_t level = T::kPulseCurve[AddMod(s.p1 + 1u, 7u * c, kPulse)];
    SetColumn(f, c, FixedEntry(p, Scale(bright, level)));
  }
}

void StepColumnWheel(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in) {
  const LightParams& p = in.params;
  const uint8_t bright = Bright(p);
  if (p.multiColor) {
    s.p1 = StepPhase(p.direction, kWheel, s.p1, 1);
    for (int c = 0; c < T::kGridColumns; ++c)
      SetColumn(f, c, WheelEntry(AddMod(s.p1, 2u * c, kWheel), bright));
    return;
  }
  s.p1 = StepPhase(p.direction, kPulse, s.p1, 1);
  for (int c = 0; c < T::kGridColumns; ++c) {
    // The fixed colour reads the decay curve, one position per column, wrapped at the pulse
    // length.
    const uint8_t level = T::kDecayCurve[AddMod(s.p1, unsigned(c), kPulse)];
    SetColumn(f, c, FixedEntry(p, Scale(bright, level)));
  }
}

void StepKeyOrderWave(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in) {
  const LightParams& p = in.params;
  const uint8_t bright = Bright(p);
  const unsigned modulus = p.multiColor ? kWheel : kPulse;
  // The phase wraps at the wheel with multicolour and at the pulse length without, so it always
  // indexes the table that is drawn.
  s.p1 = StepPhase(p.direction, static_cast<uint8_t>(modulus), s.p1, 1);
  unsigned k = 0;  // counts the LEDs that exist
  for (int i = 0; i < T::kKeyOrderSpan; ++i) {
    const uint8_t led = T::kKeyOrder[static_cast<std::size_t>(i)];
    if (!T::IsLed(led)) continue;
    // k counts only LEDs that exist, so a gap in the key order leaves no gap in the wave; each LED
    // sits 5 positions past the one before it.
    const unsigned at = AddMod(s.p1, 5u * k, modulus);
    f[led] =
        p.multiColor ? WheelEntry(at, bright) : FixedEntry(p, Scale(bright, T::kPulseCurve[at]));
    ++k;
  }
}

void StepColumnBreathing(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in) {
  const LightParams& p = in.params;
  // Breathing always runs up through 128 phases, whatever the direction, and every column shares
  // one alpha.
  s.p1 = s.p1 + 1 >= kBreathingLength ? 0 : static_cast<uint8_t>(s.p1 + 1);
  const uint8_t alpha = Scale(Bright(p), LightTables::kBreathingCurve[s.p1]);
  for (int c = 0; c < T::kGridColumns; ++c)
    SetColumn(f, c, p.multiColor ? WheelEntry(7u * c, alpha) : FixedEntry(p, alpha));
}

void StepRings(KeyboardEffectState&, KeyboardFrame& f, const KeyboardStepInputs& in) {
  const LightParams& p = in.params;
  const uint8_t bright = Bright(p);
  if (!p.multiColor) {
    FillAll(f, FixedEntry(p, bright));
    return;
  }
  // Ring i takes wheel position 138 − 12 × i, so ring 0 gets 138 and ring 2 gets 114; the rings do
  // not move.
  for (int i = 0; i < T::kRingCount; ++i) SetRing(f, i, WheelEntry(138u - 12u * i, bright));
}

void StepHueDrift(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in) {
  const uint8_t bright = Bright(in.params);
  for (std::size_t led = 0; led < f.size(); ++led) {
    // Each LED's own hue moves on by one, so hues set by other modes keep their offsets from each
    // other.
    s.hue[led] = static_cast<uint8_t>(AddMod(s.hue[led], 1, kWheel));
    f[led] = WheelEntry(s.hue[led], bright);
  }
}

void StepRows(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in) {
  const LightParams& p = in.params;
  const uint8_t bright = Bright(p);
  s.p1 = StepPhase(p.direction, kWheel, s.p1, 1);
  for (int r = 0; r < T::kGridRows; ++r)
    SetRow(f, r, WheelEntry(AddMod(s.p1 + 1u, 24u * r, kWheel), bright));
}

void StepZoneColour(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in) {
  // The zone mode picks a fixed wheel position, which is written to p1 on every step; any mode not
  // listed gets the default.
  switch (in.params.zzccMode) {
    case 1:
      s.p1 = 25;
      break;
    case 2:
      s.p1 = 70;
      break;
    case 3:
      s.p1 = 95;
      break;
    default:
      s.p1 = 174;
      break;
  }
  FillAll(f, WheelEntry(s.p1, Bright(in.params)));
}

void StepMovingRings(KeyboardEffectState& s, KeyboardFrame& f, const KeyboardStepInputs& in) {
  const LightParams& p = in.params;
  const uint8_t bright = Bright(p);
  s.p1 = StepPhase(p.direction, kWheel, s.p1, 1);
  for (int i = 0; i < T::kRingCount; ++i)
    SetRing(f, i, WheelEntry(AddMod(s.p1, 7u * (i + 1), kWheel), bright));
}

void StepCustomColours(KeyboardEffectState&, KeyboardFrame& f, const KeyboardStepInputs& in) {
  // The alpha custom colours carry wherever the keyboard loads them (bright × 255 / 256), so a
  // step does not change what the colours were loaded with.
  const uint32_t alpha = uint32_t(Scale(Bright(in.params), 255)) << 24;
  for (std::size_t led = 0; led < f.size(); ++led)
    f[led] = (in.customColours[led] & 0x00FFFFFFu) | alpha;
}

void StepExternalColour(KeyboardEffectState&, KeyboardFrame& f, const KeyboardStepInputs& in) {
  // Keeps the external colour's low 24 bits and puts the unscaled brightness in the top byte,
  // unlike the custom colours.
  FillAll(f, (in.externalColour & 0x00FFFFFFu) | uint32_t(Bright(in.params)) << 24);
}

}  // namespace korvalen
