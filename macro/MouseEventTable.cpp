/*
 * Holds the fixed table of mouse events and the two lookups over it. Entries 0 to 9 pair a button
 * message, and for the X buttons the number from the high 16 bits of mouseData, with the macro
 * button and the kind for press or release; entries 10 to 13 are the moves with button 0, and the
 * last names the wheel message. FindInsertedMouseEntry turns a menu variant into that X button
 * number and calls FindRecordedMouseEntry, so both lookups land on the same entries.
 */
#include "macro/MouseEventTable.h"

#include <array>

#include "common/InputEvents.h"

namespace korvalen {
namespace {

// A press and a release of one button differ only in bit 7 of the type, for example 0x81 and 0x01
// for the left button.
constexpr std::array<MouseEventEntry, kMouseEventEntryCount> kEntries{{
    {kWmLButtonDown, 0, 0x01, 0x81, "mouse_key_left"},
    {kWmLButtonUp, 0, 0x01, 0x01, "mouse_key_left"},
    {kWmRButtonDown, 0, 0x02, 0x81, "mouse_key_right"},
    {kWmRButtonUp, 0, 0x02, 0x01, "mouse_key_right"},
    {kWmMButtonDown, 0, 0x04, 0x81, "mouse_key_middle"},
    {kWmMButtonUp, 0, 0x04, 0x01, "mouse_key_middle"},
    {kWmXButtonDown, kXButton2, 0x10, 0x81, "mouse_key_forward"},
    {kWmXButtonUp, kXButton2, 0x10, 0x01, "mouse_key_forward"},
    {kWmXButtonDown, kXButton1, 0x08, 0x81, "mouse_key_back"},
    {kWmXButtonUp, kXButton1, 0x08, 0x01, "mouse_key_back"},
    {0, 0, 0, 0x84, "mouse_move_to_left_text"},
    {0, 0, 0, 0x04, "mouse_move_to_right_text"},
    {0, 0, 0, 0x85, "mouse_move_to_up_text"},
    {0, 0, 0, 0x05, "mouse_move_to_down_text"},
    {kWmMouseWheel, 0, 0, 0x00, "mouse_cursor_text"},
}};

}  // namespace

std::span<const MouseEventEntry> MouseEventTable() {
  return kEntries;
}

std::optional<int> FindRecordedMouseEntry(uint32_t message, uint32_t mouseData) {
  // The first six entries are matched by message alone, since each of those messages names one
  // button.
  for (int i = 0; i < 6; ++i)
    if (kEntries[static_cast<size_t>(i)].message == message) return i;
  if (message != kWmXButtonDown && message != kWmXButtonUp) return std::nullopt;
  const uint32_t number = mouseData >> 16;
  for (int i = 6; i < kMouseButtonEntryCount; ++i) {
    const MouseEventEntry& e = kEntries[static_cast<size_t>(i)];
    if (e.message == message && e.xButton == number) return i;
  }
  return std::nullopt;
}

std::optional<int> FindInsertedMouseEntry(uint32_t message, int variant) {
  if (message == kWmXButtonDown || message == kWmXButtonUp) {
    if (variant != 0 && variant != 1) return std::nullopt;
    // The variant is shifted into the high word the recorded lookup reads: 0 gives kXButton2 and
    // the forward entries, 1 gives kXButton1 and the back entries.
    return FindRecordedMouseEntry(message, (variant == 0 ? kXButton2 : kXButton1) << 16);
  }
  return FindRecordedMouseEntry(message, 0);
}

}  // namespace korvalen
