// The music styles file: seeded from the default copy, read with its values kept in range, and
// saved into the per-user file without losing the rest of it; broken or wrongly typed files read
// as defaults and can be saved over.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "audio/AudioStyleFile.h"
#include "common/DebugLog.h"
#include "common/FileUtils.h"

namespace korvalen::test {
namespace {

namespace fs = std::filesystem;

class AudioStyleFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kv-styles-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    user_ = (dir_ / "AudioFile.json").string();
    defaults_ = (dir_ / "default.json").string();
  }
  void TearDown() override { fs::remove_all(dir_); }
  void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
  fs::path dir_;
  std::string user_, defaults_;
};

TEST_F(AudioStyleFileTest, SeedsFromTheDefaultsAndKeepsValuesInRange) {
  Write(defaults_, R"({"Device": {"AudioLightInfo": {"nAudioStyle": 7, "nStyleName2": "Bass",
      "nStyleR0": 12, "nStyleG0": -3, "nStyleB0": 5}}, "Other": 1})");
  const CAudioStyleInfo styles = LoadAudioStyles(user_, defaults_);
  EXPECT_EQ(styles.selected, 0);  // 7 names no style
  EXPECT_EQ(styles.names[1], "Bass");
  EXPECT_EQ(styles.names[0], "");
  EXPECT_EQ(styles.colours[0], (std::array<uint8_t, 3>{9, 0, 5}));
  // The per-user file now holds the defaults.
  EXPECT_EQ(LoadJsonFile(user_)["Other"].asInt(), 1);
}

TEST_F(AudioStyleFileTest, SavesIntoThePerUserFile) {
  Write(user_, R"({"Device": {"Kept": true}, "Top": 2})");
  CAudioStyleInfo styles;
  styles.selected = 3;
  styles.names = {"a", "b", "c", DefaultStyleName(3)};
  styles.colours[3] = {1, 2, 3};
  ASSERT_TRUE(SaveAudioStyles(user_, styles));
  EXPECT_EQ(LoadAudioStyles(user_, defaults_), styles);
  const Json::Value root = LoadJsonFile(user_);
  EXPECT_TRUE(root["Device"]["Kept"].asBool());
  EXPECT_EQ(root["Top"].asInt(), 2);
  EXPECT_EQ(root["Device"]["AudioLightInfo"]["nStyleName4"].asString(), "第四组");
  // No "AudioLightInfo" at all: an empty record.
  Write(user_, R"({"Device": {}})");
  EXPECT_EQ(LoadAudioStyles(user_, defaults_), CAudioStyleInfo{});
}

TEST_F(AudioStyleFileTest, BrokenOrWronglyTypedFilesReadAsDefaultsAndAreReported) {
  Write(defaults_, R"({"Device": {"AudioLightInfo": {"nAudioStyle": 1, "nStyleR1": 4}}})");
  CAudioStyleInfo seeded;
  seeded.selected = 1;
  seeded.colours[1] = {4, 0, 0};
  CAudioStyleInfo wrongTypes;
  wrongTypes.colours[0] = {0, 9, 0};  // 2^64-1 is above 9
  struct Case {
    const char* text;
    CAudioStyleInfo expected;
    const char* logged;
  };
  const Case cases[] = {
      // Unreadable, or no "Device" to take: seeded from the defaults.
      {"{ not json", seeded, "LoadJsonFile"},
      {"[1, 2]", seeded, nullptr},
      {R"({"Device": null})", seeded, nullptr},
      // A "Device" or "AudioLightInfo" that is no object: an empty record.
      {R"({"Device": "x"})", CAudioStyleInfo{}, "no music styles"},
      {R"({"Device": {"AudioLightInfo": [1]}})", CAudioStyleInfo{}, "no music styles"},
      // Values of the wrong type read as zero, or empty names.
      {R"({"Device": {"AudioLightInfo": {"nAudioStyle": "2", "nStyleName1": 5, "nStyleR0": "9",
          "nStyleG0": 18446744073709551615, "nStyleB0": 2.5, "nStyleR1": true,
          "nStyleG1": {}}}})",
       wrongTypes, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Write(user_, c.text);
    DebugLogCapture log;
    EXPECT_EQ(LoadAudioStyles(user_, defaults_), c.expected);
    if (c.logged) EXPECT_TRUE(log.Contains(c.logged));
    // Saving repairs the file.
    Write(user_, c.text);
    CAudioStyleInfo styles;
    styles.names[2] = "x";
    ASSERT_TRUE(SaveAudioStyles(user_, styles));
    EXPECT_EQ(LoadAudioStyles(user_, defaults_), styles);
  }
}

}  // namespace
}  // namespace korvalen::test
