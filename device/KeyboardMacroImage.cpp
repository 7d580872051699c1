/*
 * Lays out the macro memory image in one pass: the total length is computed first so the buffer is
 * allocated once, then the header, the offset table and each block are written, with 16-bit fields
 * stored low byte first.
 */
#include "device/KeyboardMacroImage.h"

namespace korvalen {

namespace {

constexpr uint8_t kMagicLow = 0xAA;
constexpr uint8_t kMagicHigh = 0x55;
constexpr uint8_t kEventDownBit = 0x80;
constexpr uint8_t kEventTypeMask = 0x7F;

// Stores only the low 16 bits of value, low byte first.
void PutU16(std::vector<uint8_t>& image, size_t at, size_t value) {
  image[at] = static_cast<uint8_t>(value & 0xFF);
  image[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

}  // namespace

size_t MacroImageLength(const std::vector<std::vector<MacroEvent>>& macros) {
  size_t length = kMacroImageHeaderLength;
  for (const auto& events : macros)
    length += 2 + kMacroBlockHeaderLength + kMacroEventLength * events.size();
  return length;
}

std::vector<uint8_t> BuildMacroImage(const std::vector<std::vector<MacroEvent>>& macros) {
  const size_t total = MacroImageLength(macros);
  std::vector<uint8_t> image(total, 0);
  image[0] = kMagicLow;
  image[1] = kMagicHigh;
  PutU16(image, 2, total);
  PutU16(image, 4, macros.size());
  // The first block follows the offset table; each later block starts where the previous block's
  // events end.
  size_t block = kMacroImageHeaderLength + 2 * macros.size();
  for (size_t j = 0; j < macros.size(); ++j) {
    PutU16(image, kMacroImageHeaderLength + 2 * j, block);
    const auto& events = macros[j];
    PutU16(image, block, events.size());
    size_t at = block + kMacroBlockHeaderLength;
    for (const MacroEvent& e : events) {
      PutU16(image, at, e.delay);
      // Bit 7 marks a press; the type keeps only its low 7 bits so it cannot set that bit.
      image[at + 2] =
          static_cast<uint8_t>((e.type & kEventTypeMask) | (e.down ? kEventDownBit : 0));
      image[at + 3] = e.button;
      at += kMacroEventLength;
    }
    block = at;
  }
  return image;
}

int MacroOverflowCount(size_t length, size_t capacity) {
  if (length <= capacity) return 0;
  // Integer division; length 130 in capacity 128 gives 2/4 + 1 = 1, length 136 gives 8/4 + 1 = 3.
  return static_cast<int>((length - capacity) / kMacroEventLength + 1);
}

}  // namespace korvalen
