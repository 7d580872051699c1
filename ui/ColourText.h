#pragma once
// A colour component typed into an edit: the text read as a decimal number and kept to 0..255.

#include <cstdint>
#include <string_view>

namespace korvalen {

// Leading blanks are skipped and the number ends at the first non-digit. An empty text, text
// without digits and negative numbers give 0; numbers above 255, however many digits they have,
// give 255.
uint8_t ColourByteOfText(std::string_view text);

// The colour bytes of an 0xAARRGGBB colour, and an opaque one made of them.
constexpr uint8_t RedOf(uint32_t argb) {
  return static_cast<uint8_t>(argb >> 16);
}
constexpr uint8_t GreenOf(uint32_t argb) {
  return static_cast<uint8_t>(argb >> 8);
}
constexpr uint8_t BlueOf(uint32_t argb) {
  return static_cast<uint8_t>(argb);
}
constexpr uint32_t Opaque(uint8_t red, uint8_t green, uint8_t blue) {
  return 0xFF000000u | uint32_t{red} << 16 | uint32_t{green} << 8 | blue;
}

}  // namespace korvalen
