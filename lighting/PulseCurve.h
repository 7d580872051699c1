#pragma once
// The pulse curve of the wave effects: 48 rising levels, then the same in reverse.

#include <array>
#include <cstddef>
#include <cstdint>

namespace korvalen {

inline constexpr std::array<uint8_t, 96> kPulseCurve = [] {
  constexpr std::array<uint8_t, 48> rising = {
      22,  24,  27,  30,  33,  36,  39,  42,  45,  49,  53,  57,  61,  65,  69,  73,
      77,  81,  85,  89,  94,  99,  104, 109, 114, 119, 124, 129, 134, 140, 146, 152,
      158, 164, 170, 176, 182, 188, 194, 200, 206, 213, 220, 227, 234, 241, 248, 255};
  std::array<uint8_t, 96> curve{};
  for (std::size_t i = 0; i < rising.size(); ++i) {
    curve[i] = rising[i];
    curve[95 - i] = rising[i];
  }
  return curve;
}();

}  // namespace korvalen
