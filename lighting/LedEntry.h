#pragma once
// One LED colour entry: colour bytes c0, c1, c2 and alpha, packed low byte first into 4 bytes, so
// that a whole entry is stored and loaded at once.

#include <cstdint>

#include "lighting/LightTables.h"

namespace korvalen {

constexpr uint32_t PackLedColour(uint8_t c0, uint8_t c1, uint8_t c2, uint8_t alpha) {
  return uint32_t(c0) | uint32_t(c1) << 8 | uint32_t(c2) << 16 | uint32_t(alpha) << 24;
}
constexpr uint32_t PackLedColour(const LightTables::Rgb& colour, uint8_t alpha) {
  return PackLedColour(colour[0], colour[1], colour[2], alpha);
}
constexpr uint8_t LedC0(uint32_t entry) {
  return uint8_t(entry);
}
constexpr uint8_t LedC1(uint32_t entry) {
  return uint8_t(entry >> 8);
}
constexpr uint8_t LedC2(uint32_t entry) {
  return uint8_t(entry >> 16);
}
constexpr uint8_t LedAlpha(uint32_t entry) {
  return uint8_t(entry >> 24);
}

}  // namespace korvalen
