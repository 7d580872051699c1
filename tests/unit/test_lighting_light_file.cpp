// Reading a user light's effect file: members checked for their types with 0 for absent ones,
// broken files refused as a whole with the reason in the log, the length limit, and identifiers
// that could leave the user folder.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/DebugLog.h"
#include "common/FileBackend.h"
#include "profile/LightEffectFile.h"

namespace korvalen {
namespace {

using Error = LightEffectFileError;

// Each test is independent: ParseLightEffectText is checked on literal text, and
// ReadLightEffectFile on files written into a fresh temporary folder per test. The broken inputs
// form one parameter table, and each row must give its error code, no steps and a non-empty
// detail. A DebugLogCapture member of the folder fixture collects log output for the Contains
// checks.
TEST(LightEffectFileTest, GoodFileGivesItsSteps) {
  const LightEffectFileRead read = ParseLightEffectText(R"({"LEDEffectList": [
      {"LEDREGMode": 4, "LEDBrightness": 3, "LEDSpeed": 2, "LEDDirection": 1,
       "LEDMultiColor": true, "red": 255, "green": 10, "blue": 0, "Time": 1500, "Cyle": 3},
      {"LEDREGMode": 1, "LEDDirection": false, "red": 300, "Time": 2.0},
      {}]})");
  ASSERT_TRUE(read.ok()) << read.detail;
  ASSERT_EQ(read.steps.size(), 3u);
  // The braced values follow the JSON members in order, with true read as 1 for LEDMultiColor.
  EXPECT_EQ(read.steps[0], (LedEffectStep{4, 3, 2, 1, 1, 255, 10, 0, 1500, 3}));
  // Integers keep their low byte; absent members read as 0; whole reals are integers.
  EXPECT_EQ(read.steps[1], (LedEffectStep{.mode = 1, .red = 44, .time = 2}));
  // An empty object is the all-zero step.
  EXPECT_EQ(read.steps[2], LedEffectStep{});
  // A file without the list (or with null) has no steps and is no error.
  EXPECT_TRUE(ParseLightEffectText(R"({"Name": "x"})").ok());
  EXPECT_TRUE(ParseLightEffectText(R"({"LEDEffectList": null})").steps.empty());
}

// name becomes the gtest parameter name, so it must be unique and hold only letters, digits and
// underscores.
struct BrokenCase {
  const char* name;
  std::string text;
  Error error;
};

class LightEffectFileBrokenTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(LightEffectFileBrokenTest, IsRefusedAsAWhole) {
  const BrokenCase& c = GetParam();
  LightEffectFileRead read;
  // Broken text must come back as an error value rather than an exception; the result is assigned
  // into a default-constructed read.
  ASSERT_NO_THROW(read = ParseLightEffectText(c.text));
  EXPECT_EQ(read.error, c.error);
  EXPECT_TRUE(read.steps.empty());
  // detail carries the human-readable reason beside the error code.
  EXPECT_FALSE(read.detail.empty());
}

// Builds a list of count identical steps joined by commas; Steps(0) gives an empty list and
// Steps(2) gives two {"LEDREGMode": 1} objects.
std::string Steps(size_t count) {
  std::string text = R"({"LEDEffectList": [)";
  for (size_t i = 0; i < count; ++i) text += std::string(i ? "," : "") + R"({"LEDREGMode": 1})";
  return text + "]}";
}

// 30000000000 does not fit 32 bits, so it is a wrong type, not a wrapped number; whitespace only
// is Missing, while an array at the top or cut-off text is Unreadable.
INSTANTIATE_TEST_SUITE_P(
    Files, LightEffectFileBrokenTest,
    ::testing::Values(
        BrokenCase{"speed_text", R"({"LEDEffectList": [{"LEDSpeed": "4"}]})", Error::WrongType},
        BrokenCase{"colour_array", R"({"LEDEffectList": [{"red": [1]}]})", Error::WrongType},
        BrokenCase{"mode_flag", R"({"LEDEffectList": [{"LEDREGMode": true}]})", Error::WrongType},
        BrokenCase{"direction_text", R"({"LEDEffectList": [{"LEDDirection": "yes"}]})",
                   Error::WrongType},
        BrokenCase{"time_fraction", R"({"LEDEffectList": [{"Time": 1.5}]})", Error::WrongType},
        BrokenCase{"time_too_big", R"({"LEDEffectList": [{"Time": 30000000000}]})",
                   Error::WrongType},
        BrokenCase{"cycle_object", R"({"LEDEffectList": [{"Cyle": {}}]})", Error::WrongType},
        BrokenCase{"second_step_bad", R"({"LEDEffectList": [{}, {"blue": "0"}]})",
                   Error::WrongType},
        BrokenCase{"step_number", R"({"LEDEffectList": [{}, 5]})", Error::NotAnEntry},
        BrokenCase{"list_object", R"({"LEDEffectList": {"LEDREGMode": 1}})", Error::NotAList},
        BrokenCase{"list_text", R"({"LEDEffectList": "none"})", Error::NotAList},
        BrokenCase{"top_array", R"([{"LEDEffectList": []}])", Error::Unreadable},
        BrokenCase{"cut_short", R"({"LEDEffectList": [{"LEDREGMode": 1)", Error::Unreadable},
        BrokenCase{"empty", "  \n", Error::Missing},
        BrokenCase{"too_long", Steps(kMaxLightEffectSteps + 1), Error::TooLong}),
    [](const auto& info) { return std::string(info.param.name); });

// With the too_long row, this pins the limit exactly: kMaxLightEffectSteps steps pass, and one
// more is refused.
TEST(LightEffectFileTest, TheLongestListIsRead) {
  EXPECT_EQ(ParseLightEffectText(Steps(kMaxLightEffectSteps)).steps.size(), kMaxLightEffectSteps);
}

class LightEffectFileFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX in place, so pattern then names the created folder; on a null
    // return the assertion ends SetUp.
    char pattern[] = "/tmp/korvalen-light-file-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root = pattern;
    // The trailing slash lets the tests build file paths by plain concatenation.
    folder = root + "/user/";
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload keeps TearDown from throwing if removal fails.
    std::filesystem::remove_all(root, ec);
  }
  void Write(const std::string& path, const std::string& text) {
    ASSERT_EQ(FileBackend().WriteAtomically(path, text), 0);
  }
  DebugLogCapture log;
  std::string root;
  std::string folder;
};

TEST_F(LightEffectFileFolderTest, FileIsFoundByItsIdentifierInTheFolder) {
  Write(folder + "6F1A.light", R"({"LEDEffectList": [{"LEDREGMode": 2, "Time": 10}]})");
  const LightEffectFileRead read = ReadLightEffectFile(folder, "6F1A");
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.steps, (std::vector<LedEffectStep>{{.mode = 2, .time = 10}}));
  EXPECT_EQ(ReadLightEffectFile(folder, "9C2B").error, Error::Missing);
}

TEST_F(LightEffectFileFolderTest, BrokenFileIsReportedAndRefused) {
  Write(folder + "bad.light", R"({"LEDEffectList": [{"LEDSpeed": "fast"}]})");
  const LightEffectFileRead read = ReadLightEffectFile(folder, "bad");
  EXPECT_EQ(read.error, Error::WrongType);
  EXPECT_TRUE(read.steps.empty());
  EXPECT_TRUE(log.Contains("bad.light refused: step 0: \"LEDSpeed\" is not an integer"));
  // The text is valid JSON, so Unreadable here comes from the byte limit, not the syntax.
  Write(folder + "big.light", std::string(kMaxLightEffectFileBytes + 1, ' ') + "{}");
  EXPECT_EQ(ReadLightEffectFile(folder, "big").error, Error::Unreadable);
}

TEST_F(LightEffectFileFolderTest, IdentifiersThatCouldLeaveTheFolderAreRefused) {
  // The file sits one level above user/, so a refusal of "../outside" comes from the name check
  // and not from a missing file.
  Write(root + "/outside.light", R"({"LEDEffectList": [{"LEDREGMode": 2}]})");
  // The NUL case needs the explicit length 3, since a plain literal would stop at the NUL.
  const std::vector<std::string> ids = {"../outside", "..\\outside",         "sub/x", "..", ".",
                                        "",           std::string("a\0b", 3)};
  for (const std::string& id : ids) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(IsSafeLightIdentifier(id));
    const LightEffectFileRead read = ReadLightEffectFile(folder, id);
    EXPECT_EQ(read.error, Error::UnsafeName);
    EXPECT_TRUE(read.steps.empty());
  }
  EXPECT_TRUE(log.Contains("user light identifier refused: ../outside"));
  // Braces and hyphens are allowed in an identifier.
  EXPECT_TRUE(IsSafeLightIdentifier("{6F1A-22}"));
}

}  // namespace
}  // namespace korvalen
