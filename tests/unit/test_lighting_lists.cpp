// The lighting lists read from the default lighting file and the per-user lighting file: a sound
// file gives the kind's modes in order, a value of the wrong type is reported and replaced by its
// default without moving the modes after it, and a file that is no JSON at all is reported.

#include <gtest/gtest.h>

#include <string>

#include "common/DataFolders.h"
#include "common/JsonDocumentFile.h"
#include "profile/LightingLists.h"
#include "test_profile_fixture.h"

namespace korvalen {
namespace {

// Parses the JSON text and flags invalid text as a non-fatal failure that names it, yet still
// returns the document so the calling test runs on and shows its own failures.
Json::Value Parse(const std::string& text) {
  const JsonDocument d = ParseJsonDocument(text);
  EXPECT_EQ(d.state, JsonFileState::Valid) << text;
  return d.document;
}

// Kind 1 selects the second inner list of DefaultLightName and of AreaLightName, so kind 0's list
// and the empty area list are ignored. The three mode lists are parallel by index, and a mode with
// visible false keeps its place in them.
TEST(LightingListsTest, ModesOfTheKindKeepTheirPositions) {
  LightingLists lists;
  ParseDefaultLightLists(Parse(R"({"DefaultLightName": [
      [{"LightName": "k0", "visible": true, "value": 0}],
      [{"LightName": "Wave", "visible": true, "value": 7},
       {"LightName": "Hidden", "visible": false, "value": 8},
       {"LightName": "After", "visible": true, "value": 9}]],
      "AreaLightName": [[], [{"LightName": "Zone 1"}, {"LightName": "Zone 2"}]]})"),
                         1, &lists);
  EXPECT_TRUE(lists.problems.empty());
  EXPECT_EQ(lists.ModeNames(), (std::vector<std::string>{"Wave", "Hidden", "After"}));
  EXPECT_EQ(lists.ModeVisibility(), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(lists.ModeCodes(), (std::vector<int32_t>{7, 8, 9}));
  EXPECT_EQ(lists.areaNames, (std::vector<std::string>{"Zone 1", "Zone 2"}));
}

TEST(LightingListsTest, WrongTypesAreReportedAndGiveDefaults) {
  struct Case {
    const char* json;
    LightModeEntry second;  // what the entry at index 1 reads as
    size_t problems;
  };
  // Each case places one entry between a name-only entry A and an entry C with code 12. Traced: a
  // numeric LightName gives name "" but keeps visible true and code 3; a string or fractional
  // value gives code 1; three wrongly typed fields give three problems; a bare string entry gives
  // all defaults with one problem; an empty object gives the same defaults with no problem, since
  // missing keys are not reported.
  const Case cases[] = {
      {R"({"LightName": 5, "visible": true, "value": 3})", {"", true, 3}, 1},
      {R"({"LightName": "B", "visible": "no", "value": 3})", {"B", true, 3}, 1},
      {R"({"LightName": "B", "visible": false, "value": "3"})", {"B", false, 1}, 1},
      {R"({"LightName": "B", "visible": false, "value": 2.5})", {"B", false, 1}, 1},
      {R"({"LightName": ["B"], "visible": 1, "value": null})", {"", true, 1}, 3},
      {R"("B")", {"", true, 1}, 1},
      {R"({})", {"", true, 1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    LightingLists lists;
    ParseDefaultLightLists(Parse(std::string(R"({"DefaultLightName": [[{"LightName": "A"}, )") +
                                 c.json + R"(, {"LightName": "C", "value": 12}]]})"),
                           0, &lists);
    // Three modes in every case shows that a bad entry is replaced, not dropped, so C stays at
    // index 2.
    ASSERT_EQ(lists.modes.size(), 3u);
    EXPECT_EQ(lists.modes[1].name, c.second.name);
    EXPECT_EQ(lists.modes[1].visible, c.second.visible);
    EXPECT_EQ(lists.modes[1].code, c.second.code);
    EXPECT_EQ(lists.modes[2].name, "C");
    EXPECT_EQ(lists.modes[2].code, 12);
    EXPECT_EQ(lists.problems.size(), c.problems);
  }
}

// These inputs are silent: no list for the kind, a kind past the end (3) or below zero, and a null
// slot. A list of the wrong shape adds one problem: an object, a string where the kind's list
// belongs, or an area entry 7 that is not an object.
TEST(LightingListsTest, MissingOrMisshapenKindsGiveEmptyLists) {
  struct Case {
    const char* json;
    int kind;
    size_t problems;
  };
  const Case cases[] = {
      {R"({})", 0, 0},
      {R"({"DefaultLightName": [[{"LightName": "A"}]]})", 3, 0},
      {R"({"DefaultLightName": [[{"LightName": "A"}]]})", -1, 0},
      {R"({"DefaultLightName": {"0": []}})", 0, 1},
      {R"({"DefaultLightName": ["modes"]})", 0, 1},
      {R"({"DefaultLightName": [null, []]})", 0, 0},
      {R"({"AreaLightName": [[7]]})", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    LightingLists lists;
    ParseDefaultLightLists(Parse(c.json), c.kind, &lists);
    EXPECT_TRUE(lists.modes.empty());
    EXPECT_EQ(lists.problems.size(), c.problems);
  }
}

// Three of the four entries are bad, and each adds one problem. The entry with no Guid and the
// bare string are dropped, while the numeric name is kept with an empty name because its Guid is
// present.
TEST(LightingListsTest, UserLightsNeedTheirFileName) {
  LightingLists lists;
  ParseUserLights(Parse(R"({"LightInfo": [[
      {"LightName": "Mine", "Guid": "1234"},
      {"LightName": "No file"},
      {"LightName": 4, "Guid": "5678"},
      "junk"]]})"),
                  0, &lists);
  ASSERT_EQ(lists.userLights.size(), 2u);
  EXPECT_EQ(lists.userLights[0].name, "Mine");
  EXPECT_EQ(lists.userLights[0].guid, "1234");
  EXPECT_EQ(lists.userLights[1].name, "");
  EXPECT_EQ(lists.userLights[1].guid, "5678");
  EXPECT_EQ(lists.problems.size(), 3u);
}

class LightingListFilesTest : public testing::ProfileFixture {};

// An unparsable default file yields one problem that contains its path; absent default and user
// files are skipped without a problem.
TEST_F(LightingListFilesTest, BrokenAndMissingFilesAreNotFatal) {
  const std::string broken = UserPath("default_light.json");
  WriteText(broken, "{\"DefaultLightName\": [[{\"LightName\": ");
  LightingLists lists = ReadLightingLists(broken, UserPath("absent.config"), 0);
  EXPECT_TRUE(lists.modes.empty());
  ASSERT_EQ(lists.problems.size(), 1u);
  EXPECT_NE(lists.problems[0].find(broken), std::string::npos);

  lists = ReadLightingLists(UserPath("absent.json"), UserPath("absent.config"), 0);
  EXPECT_TRUE(lists.modes.empty());
  EXPECT_TRUE(lists.problems.empty());
}

TEST_F(LightingListFilesTest, ShippedFileNamesEveryModeOfEveryKind) {
  UseShippedDefaults();
  // Keyboard 0..30, mouse 0..9, mouse pad and headset 0..8; the codes are the mode numbers.
  const size_t counts[] = {31, 10, 9, 9};
  // Each kind reads the shipped file with an empty user path; every mode must be named, and its
  // code must equal its index.
  for (int kind = 0; kind < 4; ++kind) {
    SCOPED_TRACE(kind);
    const LightingLists lists =
        ReadLightingLists(DefaultDataFolder() + "default_light.json", "", kind);
    EXPECT_TRUE(lists.problems.empty());
    ASSERT_EQ(lists.modes.size(), counts[kind]);
    for (size_t i = 0; i < lists.modes.size(); ++i) {
      EXPECT_EQ(lists.modes[i].code, static_cast<int32_t>(i));
      EXPECT_FALSE(lists.modes[i].name.empty());
    }
  }
}

}  // namespace
}  // namespace korvalen
