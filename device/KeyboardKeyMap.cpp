/*
 * Turns per-logical-key assignment records into the keyboard's key map and its list of used
 * macros. Both walks visit only logical keys that have a record and a position below K, in
 * ascending order, so CollectUsedMacros and the renumbering in BuildKeyMap see the same order of
 * first use.
 */
#include "device/KeyboardKeyMap.h"

#include <algorithm>

namespace korvalen {

namespace {

// Logical keys that both have a record and a position, in ascending order.
template <class Visit>
void ForEachPlacedKey(const KeyboardKeyTables& tables, const std::vector<KeyAssignmentRecord>& keys,
                      Visit visit) {
  // Logical keys beyond either the records or the position table are not visited.
  const size_t count = std::min(keys.size(), tables.positions.size());
  for (size_t i = 0; i < count; ++i) {
    const uint8_t p = tables.positions[i];
    if (p != kNoKeyPosition && p < tables.keyCount) visit(keys[i], p);
  }
}

bool UsesMacro(const KeyAssignmentHalf& a, int macroCount) {
  // A macro index at or above macroCount names no macro.
  return IsMacroAssignment(a.type) && a.param1 < macroCount;
}

}  // namespace

std::vector<int> CollectUsedMacros(const KeyboardKeyTables& tables,
                                   const std::vector<KeyAssignmentRecord>& keys, int macroCount) {
  std::vector<int> used;
  ForEachPlacedKey(tables, keys, [&](const KeyAssignmentRecord& key, uint8_t) {
    const KeyAssignmentHalf& a = key.assignment;
    if (UsesMacro(a, macroCount) && std::find(used.begin(), used.end(), a.param1) == used.end())
      used.push_back(a.param1);
  });
  return used;
}

std::vector<uint8_t> BuildKeyMap(const KeyboardKeyTables& tables,
                                 const std::vector<KeyAssignmentRecord>& keys, int macroCount,
                                 bool macrosOnKeyboard) {
  // Starting from the bytes read keeps the assignments at positions no logical key maps to; resize
  // pads a short map with zeros.
  std::vector<uint8_t> map = tables.keyMap;
  map.resize(3 * static_cast<size_t>(tables.keyCount), 0);
  std::vector<int> used;
  ForEachPlacedKey(tables, keys, [&](const KeyAssignmentRecord& key, uint8_t p) {
    KeyAssignmentHalf a = key.assignment;
    if (IsMacroAssignment(a.type)) {
      if (UsesMacro(a, macroCount) && macrosOnKeyboard) {
        auto at = std::find(used.begin(), used.end(), a.param1);
        if (at == used.end()) at = used.insert(used.end(), a.param1);
        // The place in first-use order becomes the reference; e.g. keys using macros 5, 2, 5 get
        // 0, 1, 0.
        a.param1 = static_cast<uint8_t>(at - used.begin());
      } else {
        // A macro that cannot be served falls back to the key's default; assignments of other
        // types are written unchanged.
        a = key.defaultAssignment;
      }
    }
    map[3 * size_t{p}] = a.type;
    map[3 * size_t{p} + 1] = a.param1;
    map[3 * size_t{p} + 2] = a.param2;
  });
  return map;
}

}  // namespace korvalen
