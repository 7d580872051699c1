// The modifier options of the assignment panel's keyboard category: which option shows a code's
// modifier, and which bit applying an option gives.

#include <gtest/gtest.h>

#include "keys/KeyCodeTable.h"
#include "keys/ModifierOptions.h"

namespace korvalen {
namespace {

TEST(KeysModifierOptions, RowsAndBitsMapToTheOptionOfEitherHand) {
  const int optionOfRow[kModifierRowCount] = {1, 2, 3, 4, 1, 2, 3, 4};
  for (int row = 0; row < kModifierRowCount; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(ModifierOptionOfRow(row), optionOfRow[row]);
    EXPECT_EQ(ModifierOptionOfBits(KeyCodeRowAt(row)->code.param1), optionOfRow[row]);
  }
  EXPECT_EQ(ModifierOptionOfRow(-1), std::nullopt);
  EXPECT_EQ(ModifierOptionOfRow(kModifierRowCount), std::nullopt);
  EXPECT_EQ(ModifierOptionOfBits(0x00), std::nullopt);
  EXPECT_EQ(ModifierOptionOfBits(0x05), std::nullopt);
  EXPECT_EQ(ModifierOptionOfBits(0x11), std::nullopt);
}

// Applying an option gives its left-hand bit, except that a code already holding the right-hand
// key of the same modifier keeps it: a captured right Shift must not become left Shift on Apply.
TEST(KeysModifierOptions, ApplyKeepsTheRightHandKeyOfTheSelectedModifier) {
  struct Case {
    int option;
    uint8_t current;
    uint8_t bit;
  };
  const Case cases[] = {
      {-1, 0x20, 0x00}, {0, 0x20, 0x00}, {5, 0x00, 0x00},  // none, or not an option
      {1, 0x00, 0x01},  {2, 0x00, 0x02}, {3, 0x00, 0x04}, {4, 0x00, 0x08},
      {2, 0x20, 0x20},  {1, 0x10, 0x10}, {3, 0x40, 0x40}, {4, 0x80, 0x80},  // right kept
      {2, 0x02, 0x02},                                                      // left stays left
      {2, 0x10, 0x02},  // right Ctrl, but Shift selected
      {1, 0x11, 0x01},  // several bits are not one right-hand key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.option << " " << int(c.current));
    EXPECT_EQ(ModifierBitForOption(c.option, c.current), c.bit);
  }
}

}  // namespace
}  // namespace korvalen
