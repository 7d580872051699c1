#pragma once
// Keys and assignments as scripts name them: a logical key by its name in the key table (letter
// case ignored) or its number, an assignment by a key name, a function item's name, a macro, the
// key's default or the three code bytes in hexadecimal ("TT-P1-P2"). Checked whole before
// anything is taken.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "keys/KeyCode.h"
#include "platform/IDeviceApi.h"

namespace korvalen {

// The name of a key code table row: its name id without "keyboard_key_" ("Esc", "Num 7").
std::string KeyRowName(std::string_view nameId);
// Logical key `key` by the name of its factory code's row; "key_N" for the keys without one.
std::string LogicalKeyName(int key);
// By name (letter case ignored), then "key_N" or a bare number 0..125. A name wins over a number,
// so "1" is the digit key; "key_1" is logical key 1.
std::optional<int> FindLogicalKey(std::string_view text);

// "TT-P1-P2", upper-case hexadecimal.
std::string AssignmentCodeText(KeyCode code);
std::optional<KeyCode> ParseAssignmentCode(std::string_view text);

// A macro by name (letter case ignored), else by its 1-based position; the index, or none.
std::optional<int> FindMacroByText(const std::vector<std::string>& names, const std::string& text);

// The code `text` names:
//   "default"                      the key's default assignment
//   "none"                         no function (00-00-00)
//   "A", "F5", "Num 7", "Ctrl+C"   a key of the key code table, optionally with one modifier
//                                  (Ctrl, Shift, Alt, Win: the left-hand ones, as the panel's)
//   "media_play", "system_power", "mouse_key_left", "mouse_key_DPI_add", "custem_copy"
//                                  an item of the function tables
//   "macro:NAME" or "macro:N"      macro NAME or the N-th macro, play mode 0; a suffix
//                                  ",mode=0..3" picks the play mode, ",repeat=1..255" plays it
//                                  that many times
//   "20-00-04"                     the code bytes
// InvalidArgument with the reason otherwise.
DeviceApiResult<KeyCode> ParseAssignment(const std::string& text, KeyCode defaultCode,
                                         const std::vector<std::string>& macroNames);

}  // namespace korvalen
