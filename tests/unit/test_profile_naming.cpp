// Naming rules of the profile list and the profile identifier.

#include <gtest/gtest.h>

#include <ctime>
#include <set>

#include "profile/ProfileNaming.h"

namespace korvalen {
namespace {

using Names = std::vector<std::string>;

TEST(ProfileNaming, NewProfileTakesTheSmallestFreeNumberIgnoringCase) {
  struct Case {
    Names names;
    const char* expected;
  };
  const Case cases[] = {
      {{}, "profile1"},
      {{"profile1", "Profile3"}, "profile2"},
      {{"profile1", "PROFILE2"}, "profile3"},
      {{"Profile2", "profile1", "pRoFiLe3"}, "profile4"},
      {{"profile10", "other"}, "profile1"},
      {{"profile1 "}, "profile1"},  // a trailing space makes another name
  };
  for (const Case& c : cases) EXPECT_EQ(NextProfileName(c.names), c.expected) << c.names.size();
}

TEST(ProfileNaming, CopyAppendsCopyUntilTheNameIsFree) {
  EXPECT_EQ(CopyProfileName({"A"}, "A"), "A copy");
  EXPECT_EQ(CopyProfileName({"A", "A copy"}, "A"), "A copy copy");
  EXPECT_EQ(CopyProfileName({"A", "a COPY", "A Copy copy"}, "A"), "A copy copy copy");
  EXPECT_EQ(CopyProfileName({"配置", "配置 copy"}, "配置"), "配置 copy copy");
}

TEST(ProfileNaming, ImportAppendsAGrowingCounterAndRestartsTheScan) {
  EXPECT_EQ(ImportProfileName({}, "x"), "x");
  EXPECT_EQ(ImportProfileName({"x"}, "x"), "x(1)");
  EXPECT_EQ(ImportProfileName({"x", "x(1)"}, "x"), "x(1)(2)");
  EXPECT_EQ(ImportProfileName({"X(1)", "x"}, "x"), "x(1)(2)");
  EXPECT_EQ(ImportProfileName({"x", "x(1)(2)"}, "x"), "x(1)");
}

TEST(ProfileNaming, RenameCheck) {
  const Names names = {"alpha", "Beta", "配置"};
  struct Case {
    int selected;
    const char* name;
    int expected;
  };
  const Case cases[] = {
      {0, "ALPHA", kRenameOk},    // its own name in other letter case
      {0, "beta", kRenameTaken},  // another profile's name in other letter case
      {0, "配置", kRenameTaken},  // UTF-8 names compare byte for byte
      {2, "配置", kRenameOk},       {0, "   ", kRenameBlank},
      {0, "\t \r\n", kRenameBlank}, {0, "", kRenameBlank},
      {0, "gamma", kRenameOk},      {0, " beta", kRenameOk},  // not trimmed for the comparison
      {-1, "alpha", kRenameTaken},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckProfileRename(names, c.selected, c.name), c.expected) << '"' << c.name << '"';
  EXPECT_TRUE(ProfileNamesEqual("Ab1_", "aB1_"));
  EXPECT_FALSE(ProfileNamesEqual("Ä", "ä"));  // only ASCII letters fold
  EXPECT_EQ(TrimWhiteSpace("  a b \t"), "a b");
}

TEST(ProfileNaming, IdentifierFormat) {
  EXPECT_EQ(FormatProfileId({2024, 3, 5, 14, 7, 9, 42}), "2024_03_05_14_07_09_042");
  EXPECT_EQ(FormatProfileId({2031, 12, 31, 23, 59, 59, 999}), "2031_12_31_23_59_59_999");
}

std::chrono::system_clock::time_point LocalTime(int year, int month, int day, int hour, int minute,
                                                int second, int millisecond) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&tm)) +
         std::chrono::milliseconds(millisecond);
}

TEST(ProfileNaming, IdentifierOfTheLocalTimeAdvancesPastTakenOnes) {
  auto start = LocalTime(2024, 3, 5, 14, 7, 9, 998);
  EXPECT_EQ(UniqueProfileId(start, nullptr), "2024_03_05_14_07_09_998");
  std::set<std::string> taken = {"2024_03_05_14_07_09_998", "2024_03_05_14_07_09_999"};
  // Two profiles made in the same millisecond would share a file; the second one moves on, here
  // into the next second.
  EXPECT_EQ(UniqueProfileId(start, [&](const std::string& id) { return taken.count(id) > 0; }),
            "2024_03_05_14_07_10_000");
}

}  // namespace
}  // namespace korvalen
