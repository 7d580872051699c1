#include "ui/ColourText.h"

namespace korvalen {

uint8_t ColourByteOfText(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  unsigned value = 0;
  bool digits = false;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    digits = true;
    // Saturate as we go, so no length of digits can overflow.
    value = value * 10 + static_cast<unsigned>(text[at] - '0');
    if (value > 255) value = 256;
  }
  if (!digits || negative) return 0;
  return static_cast<uint8_t>(value > 255 ? 255 : value);
}

}  // namespace korvalen
