#pragma once
// The mouse's eleven logical buttons: their names and factory codes, where each sits in the
// button map the mouse answered (found by its factory code), and the names of the functions only
// the mouse has (shortcuts, resolution shift, gun keys).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "device/KeyboardKeyTables.h"
#include "keys/KeyCode.h"

namespace korvalen {

constexpr int kMouseButtonCount = 11;
// A logical button the mouse's map does not hold.
constexpr uint8_t kNoButtonPosition = 170;

struct MouseButtonInfo {
  std::string_view nameId;
  KeyCode defaultCode;
};

// Logical button `button` (0..10); none outside.
std::optional<MouseButtonInfo> MouseDefaultButton(int button);

using MouseButtonPositions = std::array<uint8_t, kMouseButtonCount>;

// Each logical button's first position (ascending, below `keyCount`) whose three bytes in `map`
// are its factory code; kNoButtonPosition where none is. A map shorter than K × 3 is read only
// as far as it goes.
MouseButtonPositions FindMouseButtonPositions(int keyCount, std::span<const uint8_t> map);

// The tables the key map writer and macro collector walk: positions of the 11 buttons, the map
// as read (K × 3 bytes); logical keys past the buttons have no position. None when K is 0 or the
// map does not fit one block (K × 3 above 512).
std::optional<KeyboardKeyTables> MouseKeyTables(int keyCount, std::span<const uint8_t> map,
                                                const MouseButtonPositions& positions);

// The text id of a code only the mouse names (resolution shift, shortcuts, show window, smart
// key, close); none for other codes.
std::optional<std::string> MouseFunctionNameId(KeyCode code);

// The text id of a gun key (type 0x72) by parameter 1; none above the four guns.
std::optional<std::string> GunNameId(uint8_t gun);

constexpr uint8_t kAssignmentGun = 0x72;

}  // namespace korvalen
