#pragma once
// Moving a position around the colour wheel (or another cyclic table) by n places. The sum is
// taken modulo the table length, so a step larger than the table never reads past its end.

#include <cstdint>

namespace korvalen {

inline constexpr unsigned kWheelPositions = 192;

constexpr uint8_t HueAdd(unsigned hue, unsigned n, unsigned modulus = kWheelPositions) {
  return static_cast<uint8_t>((hue + n) % modulus);
}

}  // namespace korvalen
