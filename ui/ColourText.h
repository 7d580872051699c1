#pragma once
// A colour component typed into an edit: the text read as a decimal number and kept to 0..255.

#include <cstdint>
#include <string_view>

namespace korvalen {

// Leading blanks are skipped and the number ends at the first non-digit. An empty text, text
// without digits and negative numbers give 0; numbers above 255, however many digits they have,
// give 255.
uint8_t ColourByteOfText(std::string_view text);

}  // namespace korvalen
