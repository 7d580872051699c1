#pragma once
// The mouse events a macro records and shows: the button messages with their macro button and
// name, and the four pointer moves. Lookups take the first entry that matches.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace korvalen {

struct MouseEventEntry {
  uint32_t message;  // button message, 0 for the moves
  uint32_t xButton;  // X button number (high 16 bits of mouseData) for 0x20B and 0x20C, else 0
  uint8_t button;    // the record's "Button" (0 for the moves: the distance goes there)
  uint8_t type;      // the record's "Type", bit 7 set for a press or the "down" direction of a move
  std::string_view nameId;
};

inline constexpr int kMouseEventEntryCount = 15;
inline constexpr int kMouseButtonEntryCount = 10;  // entries 0..9: buttons
inline constexpr int kMouseMoveFirstEntry = 10;    // entries 10..13: moves

std::span<const MouseEventEntry> MouseEventTable();

// The button entry (0..9) a recorded message names: entries 0..5 by message; for the X buttons
// the number in the high 16 bits of mouseData picks forward (2) or back (1). None for any other
// message or number.
std::optional<int> FindRecordedMouseEntry(uint32_t message, uint32_t mouseData);

// The entry a menu insertion names: the plain buttons by message, the X buttons by variant
// (0 forward, 1 back). None for other messages.
std::optional<int> FindInsertedMouseEntry(uint32_t message, int variant);

}  // namespace korvalen
