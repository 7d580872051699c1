#pragma once
// Keys refer to macros by their number in the device's macro list, so deleting a macro moves
// every later one down by one: keys of the deleted macro get their default assignment back and
// keys of later macros follow their macro.

#include <vector>

#include "profile/KeyAssignmentRecord.h"

namespace korvalen {

// Whether a key plays macro `macro` (play modes or repeat count).
bool KeysUseMacro(const std::vector<KeyAssignmentRecord>& keys, int macro);
// Renumbers `keys` for the deletion of macro `deleted`; true when any key changed.
bool ForgetMacro(std::vector<KeyAssignmentRecord>* keys, int deleted);

}  // namespace korvalen
