// Naming rules of macros: new and imported names, the checks of a new name, identifiers.

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "common/FileUtils.h"
#include "macro/MacroNaming.h"

namespace korvalen {
namespace {

TEST(MacroNaming, NewNamesTakeTheSmallestFreeNumber) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{}, "macro_1"},
      {{"macro_1", "macro_3"}, "macro_2"},
      {{"Macro_1"}, "macro_2"},  // letter case is ignored
      {{"macro_2", "MACRO_1", "macro_3"}, "macro_4"},
      {{"macro_01", "macro_1x"}, "macro_1"},
  };
  for (const auto& [names, expected] : cases) EXPECT_EQ(NextMacroName(names), expected);
}

TEST(MacroNaming, ImportedNamesFallBackToABareCounter) {
  struct Case {
    std::vector<std::string> names;
    const char* title;
    const char* expected;
  };
  const Case cases[] = {
      {{}, "fast", "fast"},
      {{"fast"}, "fast", "2"},
      {{"FAST", "2"}, "fast", "3"},
      {{"fast", "3"}, "Fast", "2"},
      // A file name the rules refuse does not become a macro name.
      {{}, "a&b", "2"},
      {{}, " lead", "2"},
      {{}, "", "2"},
  };
  for (const Case& c : cases) EXPECT_EQ(ImportMacroName(c.names, c.title), c.expected) << c.title;
}

TEST(MacroNaming, NewNamesAreCheckedInOrder) {
  const std::pair<const char*, MacroNameCheck> cases[] = {
      {"fast", MacroNameCheck::Ok},           {"fast one ", MacroNameCheck::Ok},
      {"Öffnen", MacroNameCheck::Ok},         {" fast", MacroNameCheck::LeadingSpace},
      {"   ", MacroNameCheck::LeadingSpace},  // blanks only: the leading space is met first
      {" a&b", MacroNameCheck::LeadingSpace}, {"", MacroNameCheck::Empty},
      {"\t\r\n", MacroNameCheck::Empty},      {"a&b", MacroNameCheck::Ampersand},
      {"&", MacroNameCheck::Ampersand},
  };
  for (const auto& [name, expected] : cases) {
    EXPECT_EQ(CheckMacroName(name), expected) << '"' << name << '"';
  }
  EXPECT_TRUE(MacroNameInUse({"Fast"}, "fAST"));
  EXPECT_FALSE(MacroNameInUse({"fast"}, "fast "));
}

TEST(MacroNaming, IdentifiersAreSafeFileNames) {
  for (const char* id : {"2024_03_05_14_02_33_123", "a-B_9", "x"}) EXPECT_TRUE(IsValidMacroId(id));
  for (const std::string& id : {std::string(), std::string("../x"), std::string("a/b"),
                                std::string("a.mac"), std::string("a b"), std::string(65, 'a')}) {
    EXPECT_FALSE(IsValidMacroId(id)) << id;
  }
}

// Two macros made within one millisecond would share one file; the second moves on.
TEST(MacroNaming, IdentifiersMoveOnUntilFree) {
  const auto start =
      std::chrono::system_clock::time_point(std::chrono::milliseconds(1709647353123));
  const std::string first = UniqueMacroId(start, nullptr);
  EXPECT_EQ(first, MakeTimestamp(start));
  std::set<std::string> taken = {first, MakeTimestamp(start + std::chrono::milliseconds(1))};
  const std::string next =
      UniqueMacroId(start, [&](const std::string& id) { return taken.count(id) > 0; });
  EXPECT_EQ(next, MakeTimestamp(start + std::chrono::milliseconds(2)));
  EXPECT_TRUE(IsValidMacroId(next));
}

}  // namespace
}  // namespace korvalen
