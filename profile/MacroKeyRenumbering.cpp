/*
 * Keeps key assignments in step with the macro list. Only assignment types 0x70 and 0x71 take
 * param1 as a macro number. KeysUseMacro tells whether a macro is still played by some key.
 * ForgetMacro renumbers those keys after a deletion.
 */
#include "profile/MacroKeyRenumbering.h"

namespace korvalen {
namespace {

// Assignment types of a macro: with a play mode, and with a repeat count.
bool PlaysMacro(uint8_t type) {
  return type == 0x70 || type == 0x71;
}

}  // namespace

bool KeysUseMacro(const std::vector<KeyAssignmentRecord>& keys, int macro) {
  for (const KeyAssignmentRecord& record : keys)
    if (PlaysMacro(record.assignment.type) && record.assignment.param1 == macro) return true;
  return false;
}

bool ForgetMacro(std::vector<KeyAssignmentRecord>* keys, int deleted) {
  bool changed = false;
  for (KeyAssignmentRecord& record : *keys) {
    KeyAssignmentHalf& half = record.assignment;
    // Deleting macro 2: a key on macro 1 is untouched, a key on 2 gets its default back, and a key
    // on 5 moves to 4.
    if (!PlaysMacro(half.type) || half.param1 < deleted) continue;
    if (half.param1 == deleted) {
      const uint16_t key = half.keyIndex;
      half = record.defaultAssignment;
      // The key index is put back so the restored default stays on this key.
      half.keyIndex = key;
    } else {
      --half.param1;
    }
    changed = true;
  }
  return changed;
}

}  // namespace korvalen
