// The macro list file and the macro files as the keyboard reads them: what loads, what is
// refused, CR LF files, the limits, and files written by the program loading back unchanged.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/FileUtils.h"
#include "macro/MacroFile.h"
#include "macro/MacroLimits.h"
#include "macro/MacroList.h"
#include "test_macro_fixture.h"

namespace korvalen {
namespace {

using MacroFileTest = testing::MacroFolderFixture;
using testing::WithCrLf;

const char* const kTwoMacros = R"({
	"MacroInfo" : [
		{ "MacroName" : "fast", "Guid" : "2024_03_05_14_02_33_123" },
		{ "MacroName" : "Quelle Öffnung", "Guid" : "2024_03_05_14_02_34_000", "Extra" : 1 }
	]
}
)";

std::string EventsFile(const std::string& events) {
  return R"({"MacroName": "m", "Guid": "g", "Version": 64, "Events": [)" + events + "]}";
}

TEST_F(MacroFileTest, ListEntriesComeInFileOrderWithAnyLineEnd) {
  for (const std::string& text : {std::string(kTwoMacros), WithCrLf(kTwoMacros)}) {
    Write(folder + "macro.config", text);
    const std::vector<MacroListEntry> expected = {{"fast", "2024_03_05_14_02_33_123"},
                                                  {"Quelle Öffnung", "2024_03_05_14_02_34_000"}};
    EXPECT_EQ(LoadMacroList(folder), expected);
    // The folder without its slash names the same list.
    EXPECT_EQ(LoadMacroList(folder.substr(0, folder.size() - 1)), expected);
  }
}

TEST_F(MacroFileTest, AListThatCannotBeReadIsEmpty) {
  EXPECT_TRUE(LoadMacroList(folder).empty());  // missing
  for (const char* text : {"", "{ broken", "[1, 2]", R"({"MacroInfo": {"a": 1}})", "null",
                           "\xEF\xBB\xBF{\"MacroInfo\": 5}"}) {
    Write(folder + "macro.config", text);
    EXPECT_TRUE(LoadMacroList(folder).empty()) << text;
  }
  std::filesystem::remove(folder + "macro.config");
  std::filesystem::create_directory(folder + "macro.config");
  EXPECT_TRUE(LoadMacroList(folder).empty());
  Write(folder + "macro.config", "");  // fails on the folder; the list stays unreadable
  EXPECT_TRUE(LoadMacroList(folder).empty());
}

// Keys refer to macros by their position: an element that cannot be read keeps its place with
// empty texts, and an identifier that would reach outside the folder is never used.
TEST_F(MacroFileTest, MalformedListElementsKeepTheirPlace) {
  Write(folder + "macro.config", R"({"MacroInfo": [
      {"MacroName": "a", "Guid": "id_a"},
      5,
      {"MacroName": 7, "Guid": "id_c"},
      {"MacroName": "d", "Guid": "../../etc/passwd"},
      {"MacroName": "e", "Guid": ""},
      {"MacroName": "f", "Guid": "id_f"}]})");
  const std::vector<MacroListEntry> expected = {{"a", "id_a"}, {"", ""},  {"", "id_c"},
                                                {"d", ""},     {"e", ""}, {"f", "id_f"}};
  EXPECT_EQ(LoadMacroList(folder), expected);
  EXPECT_EQ(LoadMacroEvents(folder, "../../etc/passwd"), std::nullopt);
}

TEST_F(MacroFileTest, WrittenMacroFilesLoadBackUnchanged) {
  const std::vector<MacroEvent> events = {{kMacroModifier, 0x02, true, 0},
                                          {kMacroKey, 0x04, true, 35},
                                          {kMacroKey, 0x04, false, 65535},
                                          {kMacroMoveHorizontal, 200, true, 1},
                                          {kMacroMouseButton, 0x01, false, 12}};
  const std::string path = MacroFilePath(folder, "2024_03_05_14_02_33_123");
  for (const std::vector<MacroEvent>& list : {events, std::vector<MacroEvent>{}}) {
    ASSERT_EQ(WriteMacroFile(path, MacroFileDocument("Ö & co", "2024_03_05_14_02_33_123", list)),
              0);
    EXPECT_EQ(LoadMacroEvents(folder, "2024_03_05_14_02_33_123"), list);
    MacroFileParse parse = ReadMacroFile(path);
    ASSERT_TRUE(parse.ok());
    EXPECT_EQ(parse.name, "Ö & co");
    EXPECT_EQ(parse.guid, "2024_03_05_14_02_33_123");
    EXPECT_EQ(parse.document["Version"].asInt(), 64);
    // Written again from what was read: the same bytes.
    const std::string first = Read(path);
    ASSERT_EQ(WriteMacroFile(path, NormalisedMacroDocument(parse)), 0);
    EXPECT_EQ(Read(path), first);
  }
}

TEST_F(MacroFileTest, MacroFilesReadWithAnyLineEnd) {
  const std::string text =
      "{\n\t\"Events\" : [\n\t\t{\n\t\t\t\"Action\" : \"down\",\n\t\t\t\"Button\" : 4,\n"
      "\t\t\t\"Delay\" : \"15\",\n\t\t\t\"Type\" : 10\n\t\t}\n\t],\n\t\"Guid\" : \"g\",\n"
      "\t\"MacroName\" : \"m\",\n\t\"Version\" : 64\n}\n";
  for (const std::string& variant : {text, WithCrLf(text)}) {
    Write(folder + "g.mac", variant);
    EXPECT_EQ(LoadMacroEvents(folder, "g"), (std::vector<MacroEvent>{{10, 4, true, 15}}));
  }
}

TEST_F(MacroFileTest, FilesThatAreNoMacroFilesAreRefused) {
  struct Case {
    std::string text;
    MacroFileError error;
  };
  const Case cases[] = {
      {"", MacroFileError::Empty},
      {" \r\n", MacroFileError::Empty},
      {"{\"Events\": [", MacroFileError::NotJson},
      {"[1]", MacroFileError::NotAnObject},
      {std::string(5000, '[') + std::string(5000, ']'), MacroFileError::NotJson},
      {R"({"Events": {"0": {}}})", MacroFileError::WrongType},
      {R"({"MacroName": 5, "Events": []})", MacroFileError::WrongType},
      {R"({"Guid": ["g"], "Events": []})", MacroFileError::WrongType},
      {R"({"Version": "64", "Events": []})", MacroFileError::WrongType},
      {EventsFile(R"({"Type": 10, "Button": 4}, 3)"), MacroFileError::WrongType},
      {EventsFile(R"({"Type": 10, "Button": "4"})"), MacroFileError::WrongType},
      {EventsFile(R"({"Type": 200, "Button": 4})"), MacroFileError::OutOfRange},
      {EventsFile(R"({"Type": 10})"), MacroFileError::MissingField},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    Write(folder + "g.mac", c.text);
    EXPECT_EQ(ReadMacroFile(folder + "g.mac").error, c.error);
    EXPECT_EQ(LoadMacroEvents(folder, "g"), std::nullopt);
  }
  EXPECT_EQ(LoadMacroEvents(folder, "missing"), std::nullopt);
  EXPECT_EQ(ReadMacroFile(folder + "missing.mac").error, MacroFileError::Missing);
  std::filesystem::create_directory(folder + "dir.mac");
  EXPECT_EQ(ReadMacroFile(folder + "dir.mac").error, MacroFileError::Unreadable);
  // Absent and null event lists are empty macros (a macro saved without rows has none).
  for (const char* text : {R"({"MacroName": "m"})", R"({"Events": null})"}) {
    Write(folder + "g.mac", text);
    EXPECT_EQ(LoadMacroEvents(folder, "g"), std::vector<MacroEvent>{}) << text;
  }
}

TEST_F(MacroFileTest, EventsAndBytesAreLimited) {
  std::string events;
  for (size_t i = 0; i < kMaxMacroEvents + 3; ++i) {
    events += (i ? "," : "") + std::string(R"({"Type":10,"Button":)") + std::to_string(i % 256) +
              R"(,"Action":"down","Delay":"1"})";
  }
  Write(folder + "g.mac", EventsFile(events));
  MacroFileParse parse = ReadMacroFile(folder + "g.mac");
  ASSERT_TRUE(parse.ok());
  EXPECT_EQ(parse.events.size(), kMaxMacroEvents);
  EXPECT_EQ(parse.droppedEvents, 3u);
  EXPECT_EQ(parse.events.back().button, (kMaxMacroEvents - 1) % 256);
  EXPECT_EQ(LoadMacroEvents(folder, "g")->size(), kMaxMacroEvents);
  EXPECT_TRUE(log.Contains("3 left out"));

  // One byte over the size limit and the file is not read at all.
  std::string large = EventsFile("");
  large.insert(large.size() - 1, std::string(kMaxMacroFileBytes - large.size() + 1, ' '));
  ASSERT_EQ(large.size(), kMaxMacroFileBytes + 1);
  Write(folder + "g.mac", large);
  EXPECT_EQ(ReadMacroFile(folder + "g.mac").error, MacroFileError::TooLarge);
  large.erase(large.size() - 2, 1);
  Write(folder + "g.mac", large);
  EXPECT_TRUE(ReadMacroFile(folder + "g.mac").ok());
}

// A file in the way that is no macro file is the user's still: it is moved aside, not lost.
TEST_F(MacroFileTest, WritingOverAFileThatIsNoMacroKeepsItAside) {
  const std::string bad = EventsFile(R"({"Type": "x", "Button": 1})");
  Write(folder + "g.mac", bad);
  ASSERT_EQ(WriteMacroFile(folder + "g.mac", MacroFileDocument("m", "g", {{10, 4, true, 1}})), 0);
  EXPECT_EQ(Read(folder + "g.mac.corrupt"), bad);
  EXPECT_EQ(LoadMacroEvents(folder, "g"), (std::vector<MacroEvent>{{10, 4, true, 1}}));
  // A valid file is simply replaced.
  ASSERT_EQ(WriteMacroFile(folder + "g.mac", MacroFileDocument("m", "g", {})), 0);
  EXPECT_EQ(Snapshot().size(), 2u);
}

}  // namespace
}  // namespace korvalen
