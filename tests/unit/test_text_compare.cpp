// Names compared without regard to case, and the numbered control names the panels route by.

#include <gtest/gtest.h>

#include "common/TextCompare.h"

namespace korvalen {
namespace {

// IndexAfterPrefix matches the prefix without regard to case and returns the number after it, or
// -1 when there is no number or the name is not plain digits after the prefix.
TEST(TextCompareTest, IndexAfterPrefixReadsOnlyANumberedName) {
  struct Case {
    const char* name;
    int index;
  };
  // A four-digit suffix (9999) is read but a five-digit one (99999) is refused. An empty suffix,
  // trailing letters, a minus sign, a different prefix and an empty name all give -1.
  for (const Case& c : {Case{"bullet_op_0", 0}, Case{"BULLET_OP_12", 12},
                        Case{"bullet_op_9999", 9999}, Case{"bullet_op_", -1}, Case{"bullet_op", -1},
                        Case{"bullet_op_12a", -1}, Case{"bullet_op_-1", -1},
                        Case{"bullet_op_99999", -1}, Case{"shoot_gun_op_1", -1}, Case{"", -1}}) {
    // Names the failing case in the test output.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IndexAfterPrefix(c.name, "bullet_op_"), c.index);
  }
}

TEST(TextCompareTest, FoldsAsciiLettersOnly) {
  EXPECT_TRUE(EqualsNoCase("Light_Mode", "light_mode"));
  EXPECT_FALSE(EqualsNoCase("light", "lights"));
  EXPECT_LT(CompareNoCase("Alpha", "beta"), 0);
  // Only ASCII letters are folded: B becomes b, while the bytes of Ä are left as they are.
  EXPECT_EQ(ToLowerAscii("ÄBc"), "Äbc");
}

}  // namespace
}  // namespace korvalen
