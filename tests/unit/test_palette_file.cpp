// The palette file: colours as eight hexadecimal digits, typed colour bytes saturated to 0..255,
// every value read with its type checked, and a broken user file kept aside and replaced by the
// default palette.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string_view>

#include "common/FileUtils.h"
#include "support/FileText.h"
#include "support/ProgramFixture.h"
#include "ui/PaletteFile.h"

namespace korvalen {
namespace {

namespace fs = std::filesystem;

// Colours print as eight upper-case hexadecimal digits, zero-padded (0x00000A0B gives 00000A0B).
// Reading accepts either case and fewer digits (A0B gives 0xA0B). It gives an empty result for an
// empty text, nine digits, a minus sign, a 0x prefix or a word.
TEST(PaletteColourText, ColoursAreEightUpperCaseDigitsAndReadBack) {
  EXPECT_EQ(PaletteColourText(0xFF0099FF), "FF0099FF");
  EXPECT_EQ(PaletteColourText(0x00000A0B), "00000A0B");
  EXPECT_EQ(ParsePaletteColour("FF0099FF"), 0xFF0099FFu);
  EXPECT_EQ(ParsePaletteColour("ff0099ff"), 0xFF0099FFu);
  EXPECT_EQ(ParsePaletteColour("A0B"), 0xA0Bu);
  for (const char* bad : {"", "FF0099FFF", "FF00-9FF", "0x12", "white"})
    EXPECT_FALSE(ParsePaletteColour(bad)) << bad;
}

// Each value is type-checked on its own. The preset index given as the text "7" reads as missing,
// while the number 3 is kept. A numeric colour, or a bare string in place of an object, leaves its
// preset slot empty. A numeric UserData becomes an empty text while its swatch stays, but UserData
// without a colour gives no swatch.
TEST(PaletteData, WrongTypesReadAsMissingAndNeverThrow) {
  Json::Value doc;
  Json::Value& section = doc["coloroptioninfo"];
  section["palletDialogcoloroption_selectitem"] = "7";
  section["palletDialogcollectcoloroption_selectitem"] = 3;
  section["palletDialogcoloroption"][0]["color"] = "FF112233";
  section["palletDialogcoloroption"][1]["color"] = 42;
  section["palletDialogcoloroption"][2] = "FF445566";
  section["palletDialogcollectcoloroption"][0]["color"] = "FF010203";
  section["palletDialogcollectcoloroption"][0]["UserData"] = "1";
  section["palletDialogcollectcoloroption"][1]["color"] = "FF040506";
  section["palletDialogcollectcoloroption"][1]["UserData"] = 1;
  section["palletDialogcollectcoloroption"][2]["UserData"] = "1";
  for (int n = 3; n < 30; ++n) section["palletDialogcollectcoloroption"][n]["color"] = "FFFFFFFF";

  const PaletteData data = ReadPaletteData(doc);
  EXPECT_FALSE(data.presetIndex);
  EXPECT_EQ(data.collectIndex, 3);
  EXPECT_EQ(data.presets[0], 0xFF112233u);
  EXPECT_FALSE(data.presets[1]);
  EXPECT_FALSE(data.presets[2]);
  EXPECT_EQ(data.collected[0], (PaletteSwatch{0xFF010203, "1"}));
  EXPECT_EQ(data.collected[1], (PaletteSwatch{0xFF040506, ""}));
  EXPECT_FALSE(data.collected[2]) << "no colour, no entry";
  EXPECT_TRUE(data.collected[19]);

  // Documents of the wrong shape at any level read as empty data rather than throwing: a top-level
  // array or scalar, null, a section that is an array, or a preset list that is an object.
  for (const char* text : {"[]", "{\"coloroptioninfo\": []}", "7", "null",
                           "{\"coloroptioninfo\": {\"palletDialogcoloroption\": {}}}"}) {
    Json::Value odd;
    std::string error;
    const std::string_view t = text;
    // The reader from newCharReader is owned by the caller, so it is wrapped to be deleted after
    // the parse; the parse result goes unchecked because every text here is valid JSON.
    std::unique_ptr<Json::CharReader>(Json::CharReaderBuilder().newCharReader())
        ->parse(t.data(), t.data() + t.size(), &odd, &error);
    const PaletteData empty = ReadPaletteData(odd);
    EXPECT_FALSE(empty.presetIndex) << text;
    EXPECT_FALSE(empty.presets[0]) << text;
  }
}

class PaletteFileTest : public testing::ProgramFixture {
 protected:
  std::string User() { return tempFolder + "/user.config"; }
  std::string Default() { return tempFolder + "/default.config"; }
  // A failing ASSERT in this helper ends only the helper, not the calling test, which then goes on
  // with the file unwritten.
  void WriteText(const std::string& path, const std::string& text) {
    ASSERT_EQ(WriteFileAtomically(path, text), 0);
  }
  // A default palette holding only a preset index of 4, the value every replaced user file is
  // checked for.
  const std::string kDefault = "{\"coloroptioninfo\": {\"palletDialogcoloroption_selectitem\": 4}}";
};

TEST_F(PaletteFileTest, AMissingOrBrokenUserFileIsReplacedByTheDefault) {
  WriteText(Default(), kDefault);
  struct Case {
    const char* name;
    std::optional<std::string> user;  // nothing: no user file
    bool keptAside;
  };
  // Missing and empty user files are replaced silently. Text that is not JSON, and an array, are
  // first moved to the user file's name with .corrupt added.
  const Case cases[] = {
      {"missing", std::nullopt, false},
      {"empty", "", false},
      {"not JSON", "{\"coloroptioninfo\": ", true},
      {"an array", "[1, 2]", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case's files are removed so the existence check of the kept-aside copy reflects
    // this case alone.
    fs::remove(User());
    fs::remove(User() + ".corrupt");
    if (c.user) WriteText(User(), *c.user);
    const Json::Value doc = LoadPaletteDocument(User(), Default());
    EXPECT_EQ(doc["coloroptioninfo"]["palletDialogcoloroption_selectitem"], 4);
    EXPECT_EQ(LoadJsonFile(User()), doc) << "the default became the user file";
    EXPECT_EQ(fs::exists(User() + ".corrupt"), c.keptAside);
    if (c.keptAside) {
      EXPECT_EQ(testing::ReadFileText(User() + ".corrupt"), *c.user);
    }
  }

  // A good user file is the user's; nothing is written.
  WriteText(User(), "{\"coloroptioninfo\": {\"palletDialogcoloroption_selectitem\": 9}}");
  EXPECT_EQ(LoadPaletteDocument(User(),
                                Default())["coloroptioninfo"]["palletDialogcoloroption_selectitem"],
            9);
  // Neither file: a null document and no user file made up.
  fs::remove(User());
  fs::remove(Default());
  EXPECT_TRUE(LoadPaletteDocument(User(), Default()).isNull());
  EXPECT_FALSE(fs::exists(User()));
}

// Saving presets writes the preset list and its select index, and saving collected swatches writes
// the collected list and its index. The second save keeps what the first wrote, and the colours,
// stored as text, read back to the same values.
TEST_F(PaletteFileTest, EachSaveChangesItsOwnSectionAndKeepsTheOther) {
  std::array<std::optional<uint32_t>, kPaletteSwatches> presets;
  presets[0] = 0xFF0099FF;
  presets[19] = 0xFF000000;
  ASSERT_EQ(SavePalettePresets(User(), presets, 7), 0);
  std::array<std::optional<PaletteSwatch>, kPaletteSwatches> collected;
  collected[3] = PaletteSwatch{0xFF123456, "1"};
  ASSERT_EQ(SavePaletteCollected(User(), collected, 3), 0);

  const Json::Value section = LoadJsonFile(User())["coloroptioninfo"];
  EXPECT_EQ(section["palletDialogcoloroption"][0]["color"], "FF0099FF");
  EXPECT_EQ(section["palletDialogcoloroption"][19]["color"], "FF000000");
  EXPECT_EQ(section["palletDialogcoloroption_selectitem"], 7);
  EXPECT_EQ(section["palletDialogcollectcoloroption"][3]["color"], "FF123456");
  EXPECT_EQ(section["palletDialogcollectcoloroption"][3]["UserData"], "1");
  EXPECT_EQ(section["palletDialogcollectcoloroption_selectitem"], 3);
  const PaletteData back = ReadPaletteData(LoadJsonFile(User()));
  EXPECT_EQ(back.presets[0], 0xFF0099FFu);
  EXPECT_EQ(back.collected[3], (PaletteSwatch{0xFF123456, "1"}));

  // A save over a broken file keeps the broken file aside first.
  WriteText(User(), "not json");
  ASSERT_EQ(SavePalettePresets(User(), presets, 2), 0);
  EXPECT_EQ(testing::ReadFileText(User() + ".corrupt"), "not json");
  EXPECT_EQ(LoadJsonFile(User())["coloroptioninfo"]["palletDialogcoloroption_selectitem"], 2);
}

}  // namespace
}  // namespace korvalen
