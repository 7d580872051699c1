#pragma once
// The five modifier options of the keyboard category ("key_ComBox_check_" 0 to 4: none, Ctrl,
// Shift, Alt, Windows) and how they map to the modifier bits of a keyboard code. One option
// stands for both the left and the right key, so the panel needs these to show a code with a
// right-hand modifier and to build it back without turning it into the left-hand one.

#include <cstdint>
#include <optional>

namespace korvalen {

inline constexpr int kModifierOptionCount = 5;

// Option of modifier row `row` of the key code table (0 to 7: left Ctrl, Shift, Alt, Windows,
// then the right ones): Ctrl 1, Shift 2, Alt 3, Windows 4 for either hand; none for other rows.
std::optional<int> ModifierOptionOfRow(int row);

// Option of a p1 that is exactly one modifier bit; none for 0 or several bits.
std::optional<int> ModifierOptionOfBits(uint8_t param1);

// The modifier bit that applying option `option` gives: 0 for option 0 or no option, else the
// left-hand bit of the option, unless `currentParam1` already is the right-hand bit of the same
// modifier (a captured right Shift stays right Shift when applied again).
uint8_t ModifierBitForOption(int option, uint8_t currentParam1);

}  // namespace korvalen
