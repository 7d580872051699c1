// The keyboard's factory key table: the lookup the device finds its key positions with, and the
// default profile that must carry the same codes.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "keys/FactoryKeyTable.h"
#include "profile/KeyboardProfiledata.h"

namespace korvalen {
namespace {

TEST(KeysFactoryTable, LooksUpKnownKeysAndZeroOutsideTheTable) {
  struct Case {
    int key;
    KeyCode code;
  };
  const Case cases[] = {
      {0, {0x20, 0x00, 0x29}},
      {1, {0x20, 0x00, 0x3A}},
      {12, {0x20, 0x00, 0x45}},
      {17, {0x30, 0xB6, 0x00}},
      {31, {0x20, 0x00, 0x27}},
      {84, {0x20, 0x02, 0x00}},
      {95, {0x20, 0x20, 0x00}},
      {kFnLogicalKey, {0xA0, 0x01, 0x00}},
      {112, {0x20, 0x10, 0x00}},
      {120, {0xD0, 0xA2, 0x01}},
      {124, {0xD0, 0xA2, 0x05}},
      {125, {}},
      // Outside the logical keys, including the colour slots a loop over 170 entries reaches.
      {-1, {}},
      {kLogicalKeyCount, {}},
      {kKeyColourCount - 1, {}},
      {kKeyColourCount, {}},
      {1 << 30, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(FactoryKeyCode(c.key), c.code);
  }
  ASSERT_EQ(FactoryKeyTable().size(), static_cast<size_t>(kLogicalKeyCount));
}

// The device finds a key's position by its factory code, so a code shared by two keys leaves
// one of them without a position. Only the unused slots may share theirs.
TEST(KeysFactoryTable, CodesAreUniqueExceptTheEmptySlots) {
  std::map<int32_t, std::vector<int>> keysOfCode;
  for (int key = 0; key < kLogicalKeyCount; ++key) {
    keysOfCode[FactoryKeyCode(key).Pack()].push_back(key);
  }
  for (const auto& [packed, keys] : keysOfCode) {
    if (packed == KeyCode{0x20, 0, 0}.Pack()) {
      EXPECT_EQ(keys, (std::vector<int>{16, 20, 104}));
    } else {
      EXPECT_EQ(keys.size(), 1u) << "code " << std::hex << packed << " first on key " << std::dec
                                 << keys.front();
    }
  }
}

TEST(KeysFactoryTable, PacksAsTheProfileStoresIt) {
  EXPECT_EQ(FactoryKeyCode(0).Pack(), 2097193);  // Esc
  EXPECT_EQ(KeyCode::Unpack(2097193), FactoryKeyCode(0));
  EXPECT_EQ(KeyCode::Unpack(0x7FD0A205), FactoryKeyCode(124));  // higher bits dropped
  EXPECT_EQ(KeyCode::Unpack(-1), (KeyCode{0xFF, 0xFF, 0xFF}));
}

// The default profile is what a new or reset profile starts from: its "KeyList" must hold the
// factory code of every logical key, as both the assignment and the default, and nothing on the
// slots beyond the logical keys.
TEST(KeysFactoryTable, DefaultProfileKeyListEqualsTheTable) {
  CKeyboardProfiledata kb;
  kb.LoadDocument(std::string(KORVALEN_SOURCE_DIR) + "/resources/DefaultData/keyboard.Json");
  const std::vector<KeyAssignmentRecord> keys = kb.GetKeyList();
  ASSERT_EQ(keys.size(), static_cast<size_t>(kKeyColourCount));
  for (size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(i);
    const KeyCode want = FactoryKeyCode(static_cast<int>(i));
    const KeyAssignmentHalf half{static_cast<uint16_t>(i), want.type, want.param1, want.param2};
    EXPECT_EQ(keys[i].assignment, half);
    EXPECT_EQ(keys[i].defaultAssignment, half);
  }
}

}  // namespace
}  // namespace korvalen
