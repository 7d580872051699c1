#pragma once
// The image of the keyboard's macro memory: header (magic AA 55, image length, macro count),
// the offset of each macro block, then each block (event count, reserved, 4-byte events).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "macro/MacroEvent.h"

namespace korvalen {

constexpr size_t kMacroImageHeaderLength = 16;
constexpr size_t kMacroBlockHeaderLength = 4;
constexpr size_t kMacroEventLength = 4;
constexpr size_t kMacroMemoryUnit = 128;  // device information byte 6 counts these

// 16 + 6 × macros + 4 × all their events.
size_t MacroImageLength(const std::vector<std::vector<MacroEvent>>& macros);

// The image of `macros` in order; macro j of the image is macros[j].
std::vector<uint8_t> BuildMacroImage(const std::vector<std::vector<MacroEvent>>& macros);

// What the caller tells the user when an image of `length` bytes does not fit `capacity`: the
// number of events to remove plus one; 0 when it fits.
int MacroOverflowCount(size_t length, size_t capacity);

}  // namespace korvalen
