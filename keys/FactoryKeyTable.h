#pragma once
// The keyboard's factory key table: what each logical key does out of the box. The device finds
// its key positions by these codes, the default profile's "KeyList" carries them, and a key
// button is marked as default when its assignment names the same key.

#include <span>

#include "keys/KeyCode.h"
#include "keys/KeyTableSizes.h"

namespace korvalen {

// The logical key that is the Fn key; its button is disabled on the second function page.
inline constexpr int kFnLogicalKey = 110;

// Factory code of logical key 0 to kLogicalKeyCount - 1; any other index gives code 0, 0, 0.
KeyCode FactoryKeyCode(int logicalKey);

// The whole table, kLogicalKeyCount entries, indexed by logical key.
std::span<const KeyCode> FactoryKeyTable();

}  // namespace korvalen
