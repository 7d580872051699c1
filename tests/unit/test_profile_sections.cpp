// The device-specific sections of the profile document: keyboard settings and per-key colour
// groups, key lists, mouse resolution stages and settings, headset equaliser curves; and every
// section's round trip through the file.

#include "profile/Hs6533Profiledata.h"
#include "profile/KeyboardProfiledata.h"
#include "profile/MouseProfiledata.h"
#include "test_profile_fixture.h"

namespace korvalen {
namespace {

// Each test writes a profile file whose device section is the given JSON, loads it into a device
// object, and then checks the getters, the in-memory root, or a reload from disk.
class ProfileSectionTest : public testing::ProfileFixture {
 protected:
  void SetUp() override {
    ProfileFixture::SetUp();
    // Every load and save in a test uses this one path, so each Load call rewrites the same file.
    path = UserPath("p.Json");
  }

  // Loads `section` (a JSON text) as the device section of the profile file.
  template <typename Profile>
  void Load(Profile& profile, const std::string& section) {
    // The file is written before the object is pointed at it and loaded, so the load sees exactly
    // the given section.
    WriteJson(path, ProfileWith(Parse(section)));
    profile.SetProfilePath(path);
    profile.LoadDocument(path);
  }

  // A fresh object reading what `profile` saved.
  template <typename Profile>
  void SaveAndReload(Profile& profile, Profile& reloaded) {
    // Save must succeed before the file is read back. The fresh object shares no memory with the
    // saved one, so only what reached the file is compared.
    ASSERT_TRUE(profile.Save());
    reloaded.SetProfilePath(path);
    reloaded.LoadDocument(path);
  }

  std::string path;
};

// Each block sets every section of one device type, then compares the getters of a fresh object
// loaded from the saved file.
TEST_F(ProfileSectionTest, EverySectionSurvivesSaveAndReload) {
  {
    CKeyboardProfiledata kb, again;
    Load(kb, "{}");
    const LightSetting light{19, 3, 2, 1, 0, 1, 2, 3, 0, 4, 2, 7};
    const AudioLightSetting audio{5, 1, 2, 3, 4, 5, 6, 1, 1};
    const KeyboardSystemSettings system{10, 2, 1, 3, 1, 1, 1, 2};
    const std::vector<RgbaColor> colours = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    const std::vector<KeyAssignmentRecord> keys = {{{0, 0x20, 0, 0x29}, {0, 0, 0, 0}},
                                                   {{1, 0x70, 2, 1}, {1, 0, 0, 0}}};
    kb.SetLightInfo(light);
    kb.SetAudioLightInfo(audio);
    kb.SetSystemSettings(system);
    // The setter takes the list and then the group; the getter takes the group and then a count,
    // which is the number of entries returned.
    kb.SetCustomColors(colours, 1);
    kb.SetCustomGroupIndex(1);
    kb.SetKeyList(keys);
    SaveAndReload(kb, again);
    EXPECT_EQ(again.GetLightInfo(), light);
    EXPECT_EQ(again.GetAudioLightInfo(), audio);
    EXPECT_EQ(again.GetSystemSettings(), system);
    EXPECT_EQ(again.GetCustomColors(1, 2), colours);
    EXPECT_EQ(again.GetCustomGroupIndex(), 1);
    EXPECT_EQ(again.GetKeyList(), keys);
  }
  {
    CMouseProfiledata mouse, again;
    Load(mouse, "{}");
    // 16000 and 300 check that resolutions wider than a byte survive the file.
    const std::vector<DpiStage> stages = {{1, 0, 7, 7, 255, 0, 0}, {1, 1, 16000, 300, 0, 0, 255}};
    const MouseSystemSettings system{400, 12, 1, 0, 5, 3};
    mouse.SetDpiStages(stages);
    mouse.SetStageActive(1);
    mouse.SetSystemSettings(system);
    SaveAndReload(mouse, again);
    EXPECT_EQ(again.GetDpiStages(), stages);
    EXPECT_EQ(again.GetStageActive(), 1);
    EXPECT_EQ(again.GetSystemSettings(), system);
  }
  {
    CHs6533Profiledata hs, again;
    Load(hs, "{}");
    const HeadsetSystemSettings system{1, 3, 13, 1, 1, 80, 0, 40};
    // Curves have ten bands, the same length the getters pad missing curves to.
    const std::vector<int32_t> curve = {7, 11, 2, -3, -1, 4, 9, 12, 9, 5};
    const std::vector<int32_t> custom = {1, 2, 3, 4, 5, 6, 7, 8, 9, -10};
    hs.SetSystemSettings(system);
    hs.SetEqValues(curve, 4);
    hs.SetCustomEqNames({"游戏", "Music"});
    hs.SetCustomEqValues(custom, 1);
    SaveAndReload(hs, again);
    EXPECT_EQ(again.GetSystemSettings(), system);
    EXPECT_EQ(again.GetEqValues(4), curve);
    EXPECT_EQ(again.GetCustomEqNames(), (std::vector<std::string>{"游戏", "Music"}));
    EXPECT_EQ(again.GetCustomEqValues(1), custom);
  }
}

// The key index comes from the position in the list, so the third entry gets index 2.
TEST_F(ProfileSectionTest, KeyListWritesOnlyTheAssignment) {
  CKeyboardProfiledata kb;
  Load(kb, R"({"KeyList": [{"Assignment": 1048577, "DefaultAssignment": 2097193},
                           {"Assignment": 5, "DefaultAssignment": 6},
                           {"Assignment": 7, "DefaultAssignment": 8}]})");
  std::vector<KeyAssignmentRecord> keys = kb.GetKeyList();
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].assignment, (KeyAssignmentHalf{0, 16, 0, 1}));
  EXPECT_EQ(keys[0].defaultAssignment, (KeyAssignmentHalf{0, 0x20, 0, 0x29}));
  EXPECT_EQ(keys[2].assignment.keyIndex, 2);

  keys.resize(2);
  keys[0].assignment = {0, 32, 0, 4};
  keys[0].defaultAssignment = {0, 1, 1, 1};
  // Only Assignment is written: DefaultAssignment keeps its stored 2097193, and stored entries
  // past the shorter list stay as they were.
  kb.SetKeyList(keys);
  const Json::Value& list = kb.GetRoot()["KeyList"];
  EXPECT_EQ(list[0]["Assignment"], 2097156);
  // 2097193 is the stored default, not the packed {0, 1, 1, 1}, which shows the record's default
  // half is ignored on writing.
  EXPECT_EQ(list[0]["DefaultAssignment"], 2097193);
  EXPECT_EQ(list[2]["Assignment"], 7);  // beyond the written list
}

// Reading a group that does not exist writes it into the document as 104 zero colours, so a read
// changes what Save will store.
TEST_F(ProfileSectionTest, MissingCustomColourGroupIsWrittenAsZeros) {
  CKeyboardProfiledata kb;
  Load(kb, R"({"CustomLightMode": {"LightColorInfo": [[{"Red": 9, "Green": 8, "Blue": 7,
                                                        "Alpha": 255}]]}})");
  const std::vector<RgbaColor> colours = kb.GetCustomColors(2, 104);
  EXPECT_EQ(colours, std::vector<RgbaColor>(104));
  const Json::Value& group = kb.GetRoot()["CustomLightMode"]["LightColorInfo"][2];
  ASSERT_EQ(group.size(), 104u);
  for (const Json::Value& entry : group) EXPECT_EQ(entry, RgbaColor{}.ToJson());

  // Entries beyond the stored ones are added as zeros; stored ones are read.
  const std::vector<RgbaColor> first = kb.GetCustomColors(0, 3);
  // Group 0 holds one stored colour; asking for three returns it followed by two zeros and grows
  // the stored array to three.
  EXPECT_EQ(first, (std::vector<RgbaColor>{{9, 8, 7, 255}, {}, {}}));
  EXPECT_EQ(kb.GetRoot()["CustomLightMode"]["LightColorInfo"][0].size(), 3u);
}

// A group that is negative, above kMaxListIndex or huge reads as the requested number of zeros and
// writes nothing.
TEST_F(ProfileSectionTest, CustomColourGroupOutsideTheLimitChangesNothing) {
  CKeyboardProfiledata kb;
  Load(kb, "{}");
  for (int32_t group : {-1, CBasicProfiledata::kMaxListIndex + 1, 2000000000}) {
    SCOPED_TRACE(group);
    EXPECT_EQ(kb.GetCustomColors(group, 170), std::vector<RgbaColor>(170));
    kb.SetCustomColors({{1, 1, 1, 1}}, group);
    // The root stays exactly the empty section: no placeholder groups are added for a refused
    // index.
    EXPECT_EQ(kb.GetRoot(), Parse("{}"));
  }
  // A negative count returns an empty list.
  EXPECT_TRUE(kb.GetCustomColors(0, -5).empty());
}

// A CustomLightMode without an index member reads as group 0.
TEST_F(ProfileSectionTest, CustomGroupIndexDefaultsToZero) {
  CKeyboardProfiledata kb;
  Load(kb, R"({"CustomLightMode": {}})");
  EXPECT_EQ(kb.GetCustomGroupIndex(), 0);
  kb.SetCustomGroupIndex(3);
  EXPECT_EQ(kb.GetRoot()["CustomLightMode"]["CustomLightModeGroupIndex"], 3);
  EXPECT_EQ(kb.GetCustomGroupIndex(), 3);
}

// Missing members read as 0; reloading an empty section resets every field.
TEST_F(ProfileSectionTest, KeyboardSettingsMissingReadAsZero) {
  CKeyboardProfiledata kb;
  Load(kb, R"({"SystemStages": {"PollingRate": 2}})");
  EXPECT_EQ(kb.GetSystemSettings(), (KeyboardSystemSettings{.pollingRate = 2}));
  Load(kb, "{}");
  EXPECT_EQ(kb.GetSystemSettings(), KeyboardSystemSettings{});
}

// stages(n, base) makes n active stages with dpiX = base + i. stored(n) builds a section holding
// stages(n, 100).
TEST_F(ProfileSectionTest, StoredStagesMergeIntoTheKeptOnes) {
  auto stages = [](int count, uint16_t base) {
    std::vector<DpiStage> list;
    for (int i = 0; i < count; ++i) list.push_back({1, 0, uint16_t(base + i), 0, 0, 0, 0});
    return list;
  };
  // The section is built through the record writer, so the test does not repeat the key spellings.
  auto stored = [&](int count) {
    Json::Value list(Json::arrayValue);
    for (const DpiStage& s : stages(count, 100)) list.append(s.ToJson());
    Json::Value section;
    section["DPIStages"]["StageDPIs"] = list;
    return section.toStyledString();
  };
  const struct {
    const char* name;
    std::string section;
    std::vector<DpiStage> expected;
  } cases[] = {
      {"3 stored into 5",
       stored(3),
       {stages(3, 100)[0], stages(3, 100)[1], stages(3, 100)[2], stages(5, 0)[3], stages(5, 0)[4]}},
      {"7 stored into 5", stored(7), stages(7, 100)},
      {"no stages stored", R"({"DPIStages": {"StageActive": 2}})", stages(5, 0)},
      {"no DPIStages", "{}", stages(5, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CMouseProfiledata mouse;
    Load(mouse, "{}");
    // The five stages set before reloading are the kept list that stored stages merge into. Three
    // stored stages replace the first three and leave stages 3 and 4, seven replace and extend the
    // list, and none leave it unchanged.
    mouse.SetDpiStages(stages(5, 0));
    Load(mouse, c.section);
    EXPECT_EQ(mouse.GetDpiStages(), c.expected);
  }
}

// 65536 keeps only its low 16 bits and reads as 0, while 16000 survives saving.
TEST_F(ProfileSectionTest, ResolutionsKeepSixteenBits) {
  CMouseProfiledata mouse, again;
  Load(mouse, R"({"DPIStages": {"StageDPIs": [{"StageDPIX": 16000, "StageDPIY": 65536}]}})");
  const std::vector<DpiStage> stages = mouse.GetDpiStages();
  ASSERT_EQ(stages.size(), 1u);
  EXPECT_EQ(stages[0].dpiX, 16000);
  EXPECT_EQ(stages[0].dpiY, 0);
  mouse.SetDpiStages(stages);
  SaveAndReload(mouse, again);
  EXPECT_EQ(again.GetDpiStages()[0].dpiX, 16000);
}

// Both objects have a StageActive member: the one in DPIStages is the active stage and the one in
// ReportStages is the report rate. The non-object 7 in CorrectInfo reads as a default preset and
// keeps its place in the list.
TEST_F(ProfileSectionTest, MouseSettingsAndPresets) {
  CMouseProfiledata mouse;
  Load(mouse, R"({"DPIStages": {"StageActive": 3},
                  "ReportStages": {"StageActive": 2},
                  "CorrectInfo": [{"CorrectPixThresh": 4, "CorrectMinSq": 8, "CorrectSelect": 1,
                                   "CorrectName": "Low"}, 7]})");
  EXPECT_EQ(mouse.GetStageActive(), 3);
  EXPECT_EQ(mouse.GetSystemSettings(), (MouseSystemSettings{.reportRate = 2}));
  EXPECT_EQ(mouse.GetCorrectionPresets(), (std::vector<CorrectionPreset>{{4, 8, 1, "Low"}, {}}));

  // A change of one field keeps the report rate stored beside it.
  MouseSystemSettings s = mouse.GetSystemSettings();
  s.mouseSpeed = 15;
  // Writing the settings updates SystemStages and leaves the report rate stored beside it at 2.
  mouse.SetSystemSettings(s);
  EXPECT_EQ(mouse.GetRoot()["ReportStages"]["StageActive"], 2);
  EXPECT_EQ(mouse.GetRoot()["SystemStages"]["MouseSpeed"], 15);
}

// From the cases: types 1, 5 and 12 map to themselves; 0, 14, −5 and 1000 fall back to group 1;
// and type 13 has no group (−1).
TEST_F(ProfileSectionTest, EqualiserTypesMapToTheirGroups) {
  const struct {
    int32_t type;
    int32_t group;
  } cases[] = {{0, 1}, {1, 1}, {5, 5}, {12, 12}, {13, -1}, {14, 1}, {-5, 1}, {1000, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(CHs6533Profiledata::EqGroupOf(c.type), c.group) << c.type;
  }
}

TEST_F(ProfileSectionTest, CustomEqualiserTypeIsNotKeptInThePresetCurves) {
  CHs6533Profiledata hs;
  Load(hs, "{}");
  // Type 13 has no group, so reading gives an empty curve and writing leaves the document
  // untouched.
  EXPECT_TRUE(hs.GetEqValues(13).empty());
  hs.SetEqValues(std::vector<int32_t>(10, 3), 13);
  EXPECT_EQ(hs.GetRoot(), Parse("{}"));

  // Type 0 reads and writes group 1; a missing curve is written as ten zeros.
  EXPECT_EQ(hs.GetEqValues(0), std::vector<int32_t>(10, 0));
  // The read of type 0 wrote group 1 as ten objects of the form {"value": 0}.
  ASSERT_EQ(hs.GetRoot()["EQHzValueInfo"][1].size(), 10u);
  EXPECT_EQ(hs.GetRoot()["EQHzValueInfo"][1][9], Parse(R"({"value": 0})"));
  // Writing type 0 lands in group 1, where type 1 reads it.
  hs.SetEqValues(std::vector<int32_t>(10, -4), 0);
  EXPECT_EQ(hs.GetEqValues(1), std::vector<int32_t>(10, -4));
}

TEST_F(ProfileSectionTest, MissingBandsAreWrittenAsZero) {
  CHs6533Profiledata hs;
  Load(hs, R"({"EQHzValueInfo": [null, [{"value": 5}, {"value": -2}]],
               "CustomEQHzValueInfo": [[{"value": 1}], "broken"]})");
  // Group 1 holds two bands, so it reads padded with eight zeros, and the padded curve is written
  // back.
  EXPECT_EQ(hs.GetEqValues(1), (std::vector<int32_t>{5, -2, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(hs.GetRoot()["EQHzValueInfo"][1].size(), 10u);
  // A custom curve that is a string rather than an array reads as ten zeros and is replaced by ten
  // entries.
  EXPECT_EQ(hs.GetCustomEqValues(0), (std::vector<int32_t>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(hs.GetCustomEqValues(1), std::vector<int32_t>(10, 0));
  EXPECT_EQ(hs.GetRoot()["CustomEQHzValueInfo"][1].size(), 10u);

  const Json::Value before = hs.GetRoot();
  // Indices outside 0..kMaxListIndex read as zeros, and writing to them changes nothing, as the
  // root comparison below checks.
  for (int32_t index : {-1, CBasicProfiledata::kMaxListIndex + 1}) {
    EXPECT_EQ(hs.GetCustomEqValues(index), std::vector<int32_t>(10, 0));
    hs.SetCustomEqValues(std::vector<int32_t>(10, 1), index);
  }
  EXPECT_EQ(hs.GetRoot(), before);
}

TEST_F(ProfileSectionTest, CustomEqualiserNamesAreWrittenWhole) {
  CHs6533Profiledata hs;
  // A Name that is a number, or is missing, reads as empty text.
  Load(hs, R"({"CustomEQNameInfo": [{"Name": "a"}, {"Name": 5}, {}, {"Name": "d"}]})");
  EXPECT_EQ(hs.GetCustomEqNames(), (std::vector<std::string>{"a", "", "", "d"}));
  // Setting the names replaces the whole array, so the four stored entries shrink to one.
  hs.SetCustomEqNames({"x"});
  EXPECT_EQ(hs.GetRoot()["CustomEQNameInfo"], Parse(R"([{"Name": "x"}])"));
}

TEST_F(ProfileSectionTest, HeadsetSettingsMissingReadAsZero) {
  CHs6533Profiledata hs;
  Load(hs, R"({"SystemSetStages": {"EqType": 13, "CustomEqSeletIndex": 2,
                                   "MicMoniterValue": 30}})");
  // Any field absent from the section reads as 0.
  EXPECT_EQ(hs.GetSystemSettings(),
            (HeadsetSystemSettings{.eqType = 13, .customEqSelectIndex = 2, .micMonitorValue = 30}));
  Load(hs, "{}");
  EXPECT_EQ(hs.GetSystemSettings(), HeadsetSystemSettings{});
}

}  // namespace
}  // namespace korvalen
