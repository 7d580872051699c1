#pragma once
// Small pieces every keyboard mode step uses: the brightness, scaled alphas, wheel and fixed
// colour entries, and bounded frame writes.

#include <cstddef>
#include <cstdint>

#include "lighting/KeyboardEffectState.h"
#include "lighting/KeyboardLightTables.h"
#include "lighting/LedEntry.h"
#include "lighting/LightParams.h"
#include "lighting/LightTables.h"

namespace korvalen::keyboard_steps {

using T = KeyboardLightTables;

inline uint8_t Bright(const LightParams& p) {
  return LightTables::BrightnessOf(p.brightness);
}
// bright × x >> 8.
inline uint8_t Scale(uint8_t bright, unsigned x) {
  return static_cast<uint8_t>(bright * x >> 8);
}
// Any position: the wheel is read modulo its 256 entries.
inline uint32_t WheelEntry(unsigned position, uint8_t alpha) {
  return PackLedColour(LightTables::kColourWheel[position & 0xFF], alpha);
}
inline uint32_t FixedEntry(const LightParams& p, uint8_t alpha) {
  return PackLedColour(p.red, p.green, p.blue, alpha);
}
// The LED's own hue on the wheel with the rainbow on, else the fixed colour.
inline uint32_t HueEntry(const KeyboardEffectState& s, const LightParams& p, std::size_t led,
                         uint8_t alpha) {
  return p.multiColor ? WheelEntry(s.hue[led], alpha) : FixedEntry(p, alpha);
}
// Hue addition: a true modulo, so no sum runs past the table it indexes.
inline unsigned AddMod(unsigned a, unsigned b, unsigned modulus) {
  return (a + b) % modulus;
}
template <class Frame>
inline void SetLed(Frame& frame, int led, uint32_t entry) {
  if (T::IsLed(led)) frame[static_cast<std::size_t>(led)] = entry;
}

}  // namespace korvalen::keyboard_steps
