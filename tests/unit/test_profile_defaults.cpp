// The default profiles shipped in DefaultData: their form, their content, and a first run of
// each device kind completed from them.

#include <memory>

#include "device/DeviceTable.h"
#include "profile/Hs6533Profiledata.h"
#include "profile/KeyboardProfiledata.h"
#include "profile/MouseProfiledata.h"
#include "profile/ProfileFiles.h"
#include "test_profile_fixture.h"

namespace korvalen {
namespace {

class ShippedDefaultsTest : public testing::ProfileFixture {
 protected:
  void SetUp() override {
    ProfileFixture::SetUp();
    UseShippedDefaults();
  }

  // Reads the kind's default profile from disk on each call and returns its first Device element,
  // the section a completed profile must equal.
  static Json::Value SectionOf(const std::string& kind) {
    return ReadJson(DefaultProfilePathOf(kind))["Device"][0];
  }
};

// Each shipped file must be exactly the styled text of its document plus one newline, matching the
// form the program writes. kKindLayouts is read with the same row as kDeviceKinds, so both tables
// must list the kinds in the same order.
TEST_F(ShippedDefaultsTest, EveryKindHasAStyledDefaultProfile) {
  for (size_t row = 0; row < kKindCount; ++row) {
    const std::string kind(kDeviceKinds[row].kindName);
    SCOPED_TRACE(kind);
    const std::string text = ReadText(DefaultProfilePathOf(kind));
    const ProfileFile file = ParseProfileText(text);
    ASSERT_EQ(file.state, ProfileFileState::Valid);
    EXPECT_EQ(text, file.document.toStyledString() + "\n");
    ASSERT_TRUE(file.document["Device"][0].isObject());

    const Json::Value& section = file.document["Device"][0];
    EXPECT_TRUE(section["LightInfo"].isObject());
    EXPECT_TRUE(section["LightList"].isArray());
    // Only the kinds with keys carry a key list, sized by the kind's key count.
    const int keyCount = kKindLayouts[row].keyCount;
    if (keyCount > 0) {
      ASSERT_EQ(section["KeyList"].size(), static_cast<Json::ArrayIndex>(keyCount));
      for (const Json::Value& key : section["KeyList"]) {
        // In every shipped key list, each key starts at its default assignment.
        EXPECT_EQ(key["Assignment"], key["DefaultAssignment"]);
      }
    } else {
      EXPECT_FALSE(section.isMember("KeyList"));
    }
  }
}

TEST_F(ShippedDefaultsTest, KeyboardDefaults) {
  CKeyboardProfiledata kb;
  kb.LoadDocument(DefaultProfilePathOf("keyboard"));
  const std::vector<KeyAssignmentRecord> keys = kb.GetKeyList();
  ASSERT_EQ(keys.size(), 170u);
  EXPECT_EQ(keys[0].defaultAssignment, (KeyAssignmentHalf{0, 0x20, 0x00, 0x29}));      // Esc
  EXPECT_EQ(keys[84].defaultAssignment, (KeyAssignmentHalf{84, 0x20, 0x02, 0x00}));    // LShift
  EXPECT_EQ(keys[110].defaultAssignment, (KeyAssignmentHalf{110, 0xA0, 0x01, 0x00}));  // Fn
  EXPECT_EQ(keys[124].defaultAssignment, (KeyAssignmentHalf{124, 0xD0, 0xA2, 0x05}));  // M5
  EXPECT_EQ(keys[125].defaultAssignment, (KeyAssignmentHalf{125, 0, 0, 0}));
  // All 170 custom colours, read from index 0, are opaque white.
  EXPECT_EQ(kb.GetCustomColors(0, 170), std::vector<RgbaColor>(170, {255, 255, 255, 255}));
  // The settings are checked only against upper bounds and ranges, so the shipped values may
  // change within them.
  EXPECT_LE(kb.GetSystemSettings().pollingRate, 3);
  EXPECT_LE(kb.GetSystemSettings().repeatDelay, 3);
  const LightSetting light = kb.GetLightInfo();
  EXPECT_GE(light.mode, 1);
  EXPECT_LE(light.mode, 30);
  EXPECT_LE(light.brightness, 4);
  EXPECT_LE(light.speed, 4);
  EXPECT_EQ(kb.GetAudioLightInfo().colorType, 1);
}

TEST_F(ShippedDefaultsTest, MouseDefaults) {
  CMouseProfiledata mouse;
  mouse.LoadDocument(DefaultProfilePathOf("mouse"));
  // One expected row per button, in key-list order; the loop supplies the index as the first
  // field.
  const uint8_t buttons[11][3] = {{0x10, 0x01, 0}, {0x10, 0x02, 0}, {0x10, 0x04, 0},
                                  {0x10, 0x10, 0}, {0x10, 0x08, 0}, {0x13, 0x01, 0},
                                  {0x13, 0x02, 0}, {0x13, 0x03, 0}, {0xA0, 0x1B, 0},
                                  {0x16, 0x90, 1}, {0x14, 0x78, 2}};
  const std::vector<KeyAssignmentRecord> keys = mouse.GetKeyList();
  ASSERT_EQ(keys.size(), 11u);
  for (uint16_t i = 0; i < 11; ++i) {
    EXPECT_EQ(keys[i].defaultAssignment,
              (KeyAssignmentHalf{i, buttons[i][0], buttons[i][1], buttons[i][2]}));
  }

  // Positions of a 50-count scale starting at 50: 400, 800, 1600, 3200, 6400.
  const std::vector<DpiStage> stages = mouse.GetDpiStages();
  ASSERT_EQ(stages.size(), 5u);
  const int cpi[5] = {400, 800, 1600, 3200, 6400};
  for (size_t s = 0; s < 5; ++s) {
    // Each stage stores a step count on a scale of 50 starting at 50: a stored 7 gives 50 + 350 =
    // 400, and a stored 127 gives 6400.
    EXPECT_EQ(50 + 50 * stages[s].dpiX, cpi[s]);
    EXPECT_EQ(stages[s].dpiY, stages[s].dpiX);
    EXPECT_EQ(stages[s].active, 1);
  }
  // The active stage is an index into the five stages.
  EXPECT_LT(mouse.GetStageActive(), 5);
  EXPECT_LE(mouse.GetSystemSettings().reportRate, 4);
  const std::vector<CorrectionPreset> presets = mouse.GetCorrectionPresets();
  ASSERT_FALSE(presets.empty());
  // Exactly one correction preset is marked as selected.
  EXPECT_EQ(std::count_if(presets.begin(), presets.end(),
                          [](const CorrectionPreset& p) { return p.select != 0; }),
            1);
  EXPECT_LE(mouse.GetLightInfo().mode, 9);
}

TEST_F(ShippedDefaultsTest, HeadsetDefaults) {
  CHs6533Profiledata hs;
  hs.LoadDocument(DefaultProfilePathOf("HD"));
  const std::vector<std::vector<int32_t>> presets = {
      {7, 11, 2, -3, -1, 4, 9, 12, 9, 5},   {7, 11, 6, -3, -11, -1, 6, 13, 6, 13},
      {10, 4, 0, -3, -4, -3, -2, -1, 0, 0}, {2, 1, -2, -3, -5, -7, 0, 4, 9, 8},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},       {7, 14, -13, -6, -1, 8, 13, 7, 2, 6},
      {14, 10, 4, 0, -4, -3, -1, 1, 2, 3},  {2, 1, -2, -3, -5, -1, 7, 11, 15, 13},
      {8, 2, -4, -8, 1, 3, 8, 11, 14, 16},  {-3, 4, 10, 0, -11, 3, 9, 13, 6, 0},
      {18, 14, 8, 2, -3, -6, -1, 2, 5, 6},  {2, 1, -2, -4, -8, 4, 12, 16, 18, 15}};
  // EQ types count from 1, so type t is checked against row t - 1 of the twelve ten-value presets.
  for (int32_t type = 1; type <= 12; ++type) {
    EXPECT_EQ(hs.GetEqValues(type), presets[type - 1]) << type;
  }
  const HeadsetSystemSettings system = hs.GetSystemSettings();
  // The selected EQ type must name one of the twelve presets.
  EXPECT_GE(system.eqType, 1);
  EXPECT_LE(system.eqType, 12);
  EXPECT_LE(system.micInValue, 100);
  EXPECT_LE(system.micMonitorValue, 100);
  EXPECT_TRUE(hs.GetCustomEqNames().empty());
}

// A profile that the list has just created holds only its name and identifier; the first load
// of each kind fills it from that kind's default profile.
TEST_F(ShippedDefaultsTest, FirstLoadOfEachKindTakesItsDefaults) {
  // Each kind is paired with the profile class that reads it; the mouse pad uses the basic class.
  const struct {
    const char* kind;
    std::unique_ptr<CBasicProfiledata> profile;
  } cases[] = {
      {"keyboard", std::make_unique<CKeyboardProfiledata>()},
      {"mouse", std::make_unique<CMouseProfiledata>()},
      {"MousePad", std::make_unique<CBasicProfiledata>()},
      {"HD", std::make_unique<CHs6533Profiledata>()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string folder = KindDataFolder(c.kind);
    const std::string file = folder + "2024_03_05_14_07_09_042.Json";
    WriteJson(file, ProfileWith(Json::Value(), "profile1"));
    // The default, profile and light configuration paths are all set before the load, which reads
    // the default to fill the empty profile.
    c.profile->SetDefaultProfilePath(DefaultProfilePathOf(c.kind));
    c.profile->SetProfilePath(file);
    c.profile->SetLightConfigPath(folder + "qermo_light.config");

    // The load returns the completed section and the light info is read from it. The file is
    // rewritten with its name kept and the default section as its first Device element.
    EXPECT_EQ(c.profile->LoadDocument(file), SectionOf(c.kind));
    EXPECT_EQ(c.profile->GetLightInfo(),
              LightSetting::FromLightInfo(SectionOf(c.kind)["LightInfo"]));
    const Json::Value stored = ReadJson(file);
    EXPECT_EQ(stored["profilename"], "profile1");
    EXPECT_EQ(stored["Device"][0], SectionOf(c.kind));
  }
}

}  // namespace
}  // namespace korvalen
