// The key map the host writes: assignments at their positions, macros renumbered in order of
// first use, keys whose macro is missing or not on the keyboard written with their default.

#include <gtest/gtest.h>

#include <vector>

#include "device/KeyboardKeyMap.h"

namespace korvalen {
namespace {

constexpr int kK = 8;

// Logical key i sits at position kK - 1 - i for i < kK; the others have no position.
KeyboardKeyTables Tables() {
  KeyboardKeyTables t;
  t.keyCount = kK;
  t.keyMap.assign(3 * kK, 0xEE);
  t.ledMap.assign(kK, kNoLed);
  t.positions.fill(kNoKeyPosition);
  t.leds.fill(kNoLed);
  for (int i = 0; i < kK; ++i) t.positions[i] = static_cast<uint8_t>(kK - 1 - i);
  t.positions[3] = kNoKeyPosition;  // position 4 belongs to no logical key
  return t;
}

KeyAssignmentRecord Key(uint16_t index, uint8_t type, uint8_t p1, uint8_t p2 = 0) {
  KeyAssignmentRecord r;
  r.assignment = {index, type, p1, p2};
  r.defaultAssignment = {index, 0x20, 0x00, static_cast<uint8_t>(0x10 + index)};
  return r;
}

std::vector<KeyAssignmentRecord> Keys() {
  std::vector<KeyAssignmentRecord> keys;
  for (uint16_t i = 0; i < 170; ++i) keys.push_back(Key(i, 0x20, 0x00, 0x04));
  return keys;
}

std::vector<uint8_t> At(const std::vector<uint8_t>& map, int position) {
  return {map.begin() + 3 * position, map.begin() + 3 * position + 3};
}

TEST(KeyboardKeyMapTest, MacrosAreNumberedInOrderOfFirstUse) {
  auto keys = Keys();
  keys[1] = Key(1, 0x70, 5, 1);
  keys[2] = Key(2, 0x71, 2, 3);
  keys[6] = Key(6, 0x70, 5, 9);
  const KeyboardKeyTables t = Tables();
  EXPECT_EQ(CollectUsedMacros(t, keys, 7), (std::vector<int>{5, 2}));
  const auto map = BuildKeyMap(t, keys, 7, true);
  ASSERT_EQ(map.size(), 3u * kK);
  EXPECT_EQ(At(map, 6), (std::vector<uint8_t>{0x70, 0, 1}));
  EXPECT_EQ(At(map, 5), (std::vector<uint8_t>{0x71, 1, 3}));
  EXPECT_EQ(At(map, 1), (std::vector<uint8_t>{0x70, 0, 9}));
  EXPECT_EQ(At(map, 7), (std::vector<uint8_t>{0x20, 0, 4}));
  // A position of no logical key keeps what the keyboard had.
  EXPECT_EQ(At(map, 4), (std::vector<uint8_t>{0xEE, 0xEE, 0xEE}));
}

TEST(KeyboardKeyMapTest, MissingMacrosAndMacrosNotOnTheKeyboardGetTheDefault) {
  auto keys = Keys();
  keys[0] = Key(0, 0x70, 7);  // macro.config holds 7 macros: 0..6
  keys[1] = Key(1, 0x70, 6);
  const KeyboardKeyTables t = Tables();
  EXPECT_EQ(CollectUsedMacros(t, keys, 7), (std::vector<int>{6}));
  auto map = BuildKeyMap(t, keys, 7, true);
  EXPECT_EQ(At(map, 7), (std::vector<uint8_t>{0x20, 0, 0x10}));
  EXPECT_EQ(At(map, 6), (std::vector<uint8_t>{0x70, 0, 0}));
  // The image did not go to the keyboard: no key may point into its old macro memory.
  map = BuildKeyMap(t, keys, 7, false);
  EXPECT_EQ(At(map, 6), (std::vector<uint8_t>{0x20, 0, 0x11}));
}

// The profile's key list has 170 entries; only the logical keys with a position are read.
TEST(KeyboardKeyMapTest, OnlyKeysWithAPositionCount) {
  auto keys = Keys();
  keys[3] = Key(3, 0x70, 1);      // no position
  keys[150] = Key(150, 0x70, 2);  // no logical key at all
  keys.resize(5);                 // a short list is read as far as it goes
  const KeyboardKeyTables t = Tables();
  EXPECT_TRUE(CollectUsedMacros(t, keys, 9).empty());
  const auto map = BuildKeyMap(t, keys, 9, true);
  EXPECT_EQ(At(map, 2), (std::vector<uint8_t>{0xEE, 0xEE, 0xEE}));  // logical key 5: no record
  EXPECT_EQ(At(map, 3), (std::vector<uint8_t>{0x20, 0, 4}));
}

}  // namespace
}  // namespace korvalen
