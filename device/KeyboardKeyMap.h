#pragma once
// The key map the host writes to the keyboard: each logical key's assignment at its key
// position, macro references renumbered to the order in which the keys first use them (the
// order of the macros in the keyboard's macro memory).

#include <cstdint>
#include <vector>

#include "device/KeyboardKeyTables.h"
#include "profile/KeyAssignmentRecord.h"

namespace korvalen {

constexpr uint8_t kAssignmentMacro = 0x70;
constexpr uint8_t kAssignmentMacroRepeat = 0x71;

constexpr bool IsMacroAssignment(uint8_t type) {
  return type == kAssignmentMacro || type == kAssignmentMacroRepeat;
}

// The macro indices (below macroCount) the keys with a position use, once each, in order of
// first use by ascending logical key.
std::vector<int> CollectUsedMacros(const KeyboardKeyTables& tables,
                                   const std::vector<KeyAssignmentRecord>& keys, int macroCount);

// The K × 3 bytes of the key map: the bytes read from the keyboard, with each logical key that
// has a position replaced by its assignment. A macro reference becomes the macro's place in
// CollectUsedMacros; a key whose macro does not exist, or is not in the keyboard's macro memory
// (`macrosOnKeyboard` false: the image was not written), gets its default assignment.
std::vector<uint8_t> BuildKeyMap(const KeyboardKeyTables& tables,
                                 const std::vector<KeyAssignmentRecord>& keys, int macroCount,
                                 bool macrosOnKeyboard);

}  // namespace korvalen
