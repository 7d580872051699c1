// The macro operations on a device's folder: add, import, export, rename, delete, save and load,
// their limits, the messages they report, and refusals that change nothing.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "common/FileUtils.h"
#include "common/MemoryFileBackend.h"
#include "macro/MacroFile.h"
#include "macro/MacroLimits.h"
#include "macro/MacroList.h"
#include "macro/MacroStore.h"
#include "test_macro_fixture.h"

namespace korvalen {
namespace {

using testing::WithCrLf;

// A fixed instant given in milliseconds since the epoch. The fixture's clock returns it on every
// call, so identifiers the store makes can be predicted as MakeTimestamp(kStart) plus whole
// milliseconds.
const auto kStart = std::chrono::system_clock::time_point(std::chrono::milliseconds(1709647353123));

// A macro file as another device might write it. Event 0 has the delay "007" and an extra "Note"
// member, event 1 has the delay 70000, and event 2 has an empty delay. The import test expects
// these to load as 7, 65535 and 0, with the note kept in the copied file.
const char* const kFastMac = R"({
	"Events" : [
		{ "Action" : "down", "Button" : 4, "Delay" : "007", "Type" : 10, "Note" : "kept" },
		{ "Action" : "up", "Button" : 4, "Delay" : "70000", "Type" : 10 },
		{ "Action" : "down", "Button" : 16, "Delay" : "", "Type" : 1 }
	],
	"Guid" : "2023_01_01_00_00_00_000",
	"MacroName" : "fast on the other device",
	"Version" : 64
}
)";

class MacroStoreTest : public testing::MacroFolderFixture {
 protected:
  // Each test gets a store bound to the fixture's folder, with a clock that never advances.
  void SetUp() override {
    MacroFolderFixture::SetUp();
    store.SetFolder(folder);
    // A clock that stands still: every identifier is made in the same millisecond.
    store.SetClock([] { return kStart; });
  }

  // Reads names back from the list file on disk instead of asking the store, so checks see what
  // was actually written.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const MacroListEntry& entry : LoadMacroList(folder)) names.push_back(entry.name);
    return names;
  }

  // ASSERT_TRUE in a helper ends only the helper, not the test, so a failed Add shows up in later
  // expectations too.
  void AddMacros(int count) {
    for (int i = 0; i < count; ++i) ASSERT_TRUE(store.Add().ok());
  }

  CMacroStore store;
};

// Default names fill the lowest free number but always go at the end. After "macro_2" is renamed,
// the next Add is "macro_2" again, at index 3.
TEST_F(MacroStoreTest, AddingNamesAndIdentifiesEachMacroApart) {
  AddMacros(3);
  ASSERT_TRUE(store.Rename(1, "middle").ok());
  MacroResult added = store.Add();
  ASSERT_TRUE(added.ok());
  EXPECT_EQ(added.index, 3);
  EXPECT_EQ(added.name, "macro_2");
  EXPECT_EQ(Names(), (std::vector<std::string>{"macro_1", "middle", "macro_3", "macro_2"}));
  // The same millisecond four times: four identifiers, the first that of the clock.
  const std::vector<MacroListEntry> entries = LoadMacroList(folder);
  EXPECT_EQ(entries[0].guid, MakeTimestamp(kStart));
  // Each taken stamp pushes the next one a millisecond on, so entry i has kStart + i ms; for
  // example, the fourth entry has kStart + 3 ms.
  for (size_t i = 1; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].guid, MakeTimestamp(kStart + std::chrono::milliseconds(i)));
  }
  // No file until the first save.
  EXPECT_EQ(Snapshot().size(), 1u);
  // A listed macro that was never saved loads as nullopt, not as an empty event list.
  EXPECT_EQ(store.Load(0), std::nullopt);
}

// A file nobody lists still owns its name, and deleting one macro never takes another's file.
TEST_F(MacroStoreTest, IdentifiersSkipUnlistedFilesAndDeletesKeepOthersFiles) {
  // This file uses the clock's first stamp but is not in the list. The first added macro must skip
  // it and take kStart + 1 ms.
  Write(folder + MakeTimestamp(kStart) + ".mac", R"({"Events": []})");
  AddMacros(2);
  const std::vector<MacroListEntry> entries = LoadMacroList(folder);
  EXPECT_EQ(entries[0].guid, MakeTimestamp(kStart + std::chrono::milliseconds(1)));
  ASSERT_TRUE(store.Save(0, {{10, 4, true, 1}}).ok());
  ASSERT_TRUE(store.Save(1, {{10, 5, true, 2}}).ok());
  // After deleting index 0, the old second macro moves to index 0 and keeps its events. Only the
  // deleted macro's own file is removed.
  ASSERT_TRUE(store.Delete(0).ok());
  EXPECT_EQ(store.Load(0), (std::vector<MacroEvent>{{10, 5, true, 2}}));
  EXPECT_FALSE(std::filesystem::exists(folder + entries[0].guid + ".mac"));
}

// Lists from before identifiers were unique can name one file twice: it stays while named.
TEST_F(MacroStoreTest, DeletingOneOfTwoEntriesSharingAFileKeepsTheFile) {
  // Two list entries share the guid "same", so one file backs both names.
  Write(folder + "macro.config", R"({"MacroInfo": [{"MacroName": "a", "Guid": "same"},
                                                   {"MacroName": "b", "Guid": "same"}]})");
  Write(folder + "same.mac", R"({"Events": [{"Type": 10, "Button": 4}]})");
  MacroResult deleted = store.Delete(0);
  ASSERT_TRUE(deleted.ok());
  EXPECT_EQ(deleted.index, 0);
  // The event has no Action or Delay, and it loads as up with delay 0.
  EXPECT_EQ(store.Load(0), (std::vector<MacroEvent>{{10, 4, false, 0}}));
  deleted = store.Delete(0);
  ASSERT_TRUE(deleted.ok());
  // The index reported after a delete is 0 while an entry remains and -1 once the list is empty.
  // The shared file goes only with its last entry.
  EXPECT_EQ(deleted.index, -1);
  EXPECT_FALSE(std::filesystem::exists(folder + "same.mac"));
  EXPECT_EQ(store.Delete(0).error, MacroError::NoSuchMacro);
}

// With the list at kMaxMacros, Add and Import both refuse. Only Add carries a message id, and the
// snapshot shows no file was touched.
TEST_F(MacroStoreTest, TheLimitRefusesAddingAndImportingButNotExporting) {
  AddMacros(kMaxMacros);
  Write(outside + "fast.mac", kFastMac);
  const auto before = Snapshot();
  MacroResult add = store.Add();
  EXPECT_EQ(add.error, MacroError::LimitReached);
  EXPECT_EQ(add.messageId, "message_text_30");
  MacroResult import = store.Import(outside + "fast.mac");
  EXPECT_EQ(import.error, MacroError::LimitReached);
  EXPECT_EQ(import.messageId, "");  // refused without a message
  EXPECT_EQ(Snapshot(), before);
  // A full list is no reason to refuse a copy of one of its macros.
  EXPECT_TRUE(store.Export(kMaxMacros - 1, outside + "last.mac").ok());
  EXPECT_EQ(LoadMacroList(folder).size(), static_cast<size_t>(kMaxMacros));
}

// Every refused name leaves the macro at index 0 and the folder byte-for-byte the same. A run of
// spaces counts as a leading space, while a lone tab counts as empty. Names clash regardless of
// letter case, including the macro's own name. Non-ASCII letters are accepted. Both index 2, one
// past the end, and -1 are NoSuchMacro.
TEST_F(MacroStoreTest, RenamingChecksTheNameAndReportsItsMessage) {
  AddMacros(2);
  struct Case {
    const char* name;
    MacroError error;
    const char* messageId;
  };
  const Case cases[] = {
      {" fast", MacroError::LeadingSpace, "message_text_25"},
      {"   ", MacroError::LeadingSpace, "message_text_25"},
      {"", MacroError::EmptyName, "IsEmpty"},
      {"\t", MacroError::EmptyName, "IsEmpty"},
      {"fast & loose", MacroError::Ampersand, "message_text_5_3"},
      {"MACRO_2", MacroError::NameTaken, ""},  // another macro's name
      {"Macro_1", MacroError::NameTaken, ""},  // its own in other letters: nothing changes
  };
  const auto before = Snapshot();
  for (const Case& c : cases) {
    MacroResult result = store.Rename(0, c.name);
    EXPECT_EQ(result.error, c.error) << '"' << c.name << '"';
    EXPECT_EQ(result.messageId, c.messageId) << '"' << c.name << '"';
    EXPECT_EQ(result.index, 0);
  }
  EXPECT_EQ(Snapshot(), before);
  MacroResult renamed = store.Rename(0, "Schnell Öffnen");
  ASSERT_TRUE(renamed.ok());
  EXPECT_EQ(renamed.name, "Schnell Öffnen");
  EXPECT_EQ(Names(), (std::vector<std::string>{"Schnell Öffnen", "macro_2"}));
  EXPECT_EQ(store.Rename(2, "x").error, MacroError::NoSuchMacro);
  EXPECT_EQ(store.Rename(-1, "x").error, MacroError::NoSuchMacro);
}

TEST_F(MacroStoreTest, ImportingTheSameFileNamesTheCopiesByACounter) {
  // The same import runs twice, once with LF and once with CRLF line endings. Each round first
  // removes the list file so it starts with no macros.
  for (const std::string& text : {std::string(kFastMac), WithCrLf(kFastMac)}) {
    for (const std::string& f : {std::string("fast.mac"), std::string("macro.config")})
      std::filesystem::remove(folder + f);
    Write(outside + "fast.mac", text);
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
      MacroResult result = store.Import(outside + "fast.mac");
      ASSERT_TRUE(result.ok()) << result.detail;
      EXPECT_EQ(result.index, i);
      names.push_back(result.name);
    }
    // The first copy takes the source file's stem; later copies of the same file are named "2" and
    // "3". The file's own MacroName is not used as the list name.
    EXPECT_EQ(names, (std::vector<std::string>{"fast", "2", "3"}));
    EXPECT_EQ(Names(), names);
    // Delays clamped and normalised, kinds and buttons as they were.
    const std::vector<MacroEvent> expected = {
        {10, 4, true, 7}, {10, 4, false, 65535}, {1, 16, true, 0}};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(store.Load(i), expected);
    // The copy keeps the name and identifier it had, and members the program does not know.
    MacroFileParse copy = ReadMacroFile(store.FilePathAt(0));
    EXPECT_EQ(copy.name, "fast on the other device");
    EXPECT_EQ(copy.guid, "2023_01_01_00_00_00_000");
    EXPECT_EQ(copy.document["Events"][0]["Note"].asString(), "kept");
    EXPECT_EQ(copy.document["Events"][1]["Delay"].asString(), "65535");
  }
}

// Each malformed input reports NotAMacro, with its own fileError and a non-empty detail, and must
// leave the existing saved macro and list unchanged.
TEST_F(MacroStoreTest, ARefusedImportLeavesTheFolderUnchanged) {
  AddMacros(1);
  ASSERT_TRUE(store.Save(0, {{10, 4, true, 5}}).ok());
  struct Case {
    std::string text;
    MacroFileError error;
  };
  // A type given as a string is WrongType, a button of 300 is OutOfRange, and an event without
  // Type is MissingField. The TooLarge case is exactly one byte over kMaxMacroFileBytes.
  const Case cases[] = {
      {"", MacroFileError::Empty},
      {"{\"Events\": [{\"Type\": 10", MacroFileError::NotJson},
      {"[]", MacroFileError::NotAnObject},
      {R"({"Events": [{"Type": "10", "Button": 4}]})", MacroFileError::WrongType},
      {R"({"Events": [{"Type": 10, "Button": 4, "Delay": "soon"}]})", MacroFileError::WrongType},
      {R"({"MacroName": {}, "Events": []})", MacroFileError::WrongType},
      {R"({"Events": [{"Type": 10, "Button": 300}]})", MacroFileError::OutOfRange},
      {R"({"Events": [{"Button": 3}]})", MacroFileError::MissingField},
      {std::string(kMaxMacroFileBytes + 1, ' '), MacroFileError::TooLarge},
  };
  const auto before = Snapshot();
  for (const Case& c : cases) {
    // Only the first 60 characters are traced, so the oversized case does not flood the failure
    // output.
    SCOPED_TRACE(c.text.substr(0, 60));
    Write(outside + "bad.mac", c.text);
    MacroResult result = store.Import(outside + "bad.mac");
    EXPECT_EQ(result.error, MacroError::NotAMacro);
    EXPECT_EQ(result.fileError, c.error);
    EXPECT_FALSE(result.detail.empty());
    EXPECT_EQ(Snapshot(), before);
  }
  MacroResult missing = store.Import(outside + "none.mac");
  EXPECT_EQ(missing.fileError, MacroFileError::Missing);
  // A folder path is Unreadable, while a path that does not exist is Missing.
  MacroResult folderInstead = store.Import(outside);
  EXPECT_EQ(folderInstead.fileError, MacroFileError::Unreadable);
  EXPECT_EQ(Snapshot(), before);
}

// On the in-memory backend, writing the list fails with EIO. The import must report WriteFailed
// with that code and leave no copied .mac file in the device folder.
TEST_F(MacroStoreTest, AnImportWhoseListCannotBeWrittenLeavesNoFile) {
  MemoryFileBackend memory;
  ASSERT_EQ(memory.MakeFolders("/m/out"), 0);
  ASSERT_EQ(memory.WriteAtomically("/m/out/fast.mac", kFastMac), 0);
  SetFileBackend(&memory);
  CMacroStore inMemory;
  inMemory.SetFolder("/m/dev");
  memory.MakeFolders("/m/dev");
  memory.FailWrites("/m/dev/macro.config", EIO);
  MacroResult result = inMemory.Import("/m/out/fast.mac");
  EXPECT_EQ(result.error, MacroError::WriteFailed);
  EXPECT_EQ(result.osError, EIO);
  EXPECT_TRUE(memory.List("/m/dev/").empty());
  // Puts back the default file backend so later tests use real files.
  SetFileBackend(nullptr);
}

TEST_F(MacroStoreTest, SavingCutsAtTheLimitAndReportsIt) {
  AddMacros(1);
  // Counts 0, 1, the limit and five over it are tried. Events alternate down and up, with button
  // and delay both equal to i.
  for (size_t count : {size_t{0}, size_t{1}, kMaxMacroEvents, kMaxMacroEvents + 5}) {
    std::vector<MacroEvent> events;
    for (size_t i = 0; i < count; ++i)
      events.push_back({10, static_cast<uint8_t>(i), i % 2 == 0, static_cast<uint16_t>(i)});
    MacroResult saved = store.Save(0, events);
    ASSERT_TRUE(saved.ok()) << count;
    const bool cut = count > kMaxMacroEvents;
    // Only an oversized save is cut. It reports the five dropped events and a message id, and
    // keeps the first kMaxMacroEvents.
    EXPECT_EQ(saved.droppedEvents, cut ? 5u : 0u);
    EXPECT_EQ(saved.messageId, cut ? "message_text_17" : "");
    if (cut) events.resize(kMaxMacroEvents);
    EXPECT_EQ(store.Load(0), events) << count;
    MacroFileParse file = ReadMacroFile(store.FilePathAt(0));
    // Every save writes the list's name and guid into the file.
    EXPECT_EQ(file.name, "macro_1");
    EXPECT_EQ(file.guid, LoadMacroList(folder)[0].guid);
  }
  // Type 128 is outside the accepted event types and is refused as BadEvent.
  EXPECT_EQ(store.Save(0, {{128, 4, true, 0}}).error, MacroError::BadEvent);
  EXPECT_EQ(store.Save(1, {}).error, MacroError::NoSuchMacro);
}

TEST_F(MacroStoreTest, ExportedFilesImportBackUnchanged) {
  AddMacros(1);
  const std::vector<MacroEvent> events = {
      {9, 0x02, true, 0}, {10, 0x1E, true, 40}, {10, 0x1E, false, 0}, {9, 0x02, false, 65535}};
  ASSERT_TRUE(store.Save(0, events).ok());
  ASSERT_TRUE(store.Export(0, outside + "shift one.mac").ok());
  // Exported as the program writes its own macro files.
  EXPECT_EQ(Read(outside + "shift one.mac"), Read(store.FilePathAt(0)));
  MacroResult imported = store.Import(outside + "shift one.mac");
  ASSERT_TRUE(imported.ok());
  EXPECT_EQ(imported.name, "shift one");
  EXPECT_EQ(store.Load(imported.index), events);
  // A macro never saved exports as an empty one; one whose file is damaged is refused.
  AddMacros(1);
  // Index 2 is the macro added just above, after "shift one" took index 1.
  ASSERT_TRUE(store.Export(2, outside + "empty.mac").ok());
  EXPECT_EQ(LoadMacroEvents(outside, "empty"), std::vector<MacroEvent>{});
  Write(store.FilePathAt(2), "{ damaged");
  MacroResult damaged = store.Export(2, outside + "damaged.mac");
  EXPECT_EQ(damaged.error, MacroError::NotAMacro);
  EXPECT_FALSE(std::filesystem::exists(outside + "damaged.mac"));
  EXPECT_EQ(store.Export(3, outside + "x.mac").error, MacroError::NoSuchMacro);
  // An empty destination path is also reported as NoSuchMacro.
  EXPECT_EQ(store.Export(0, "").error, MacroError::NoSuchMacro);
}

// A list that cannot be read is kept aside before the first change writes a new one.
TEST_F(MacroStoreTest, AnUnreadableListIsKeptAsideBeforeItIsReplaced) {
  // After the unparsable list is kept aside, the new list holds only the added macro, at index 0.
  Write(folder + "macro.config", "{ not json");
  MacroResult added = store.Add();
  ASSERT_TRUE(added.ok());
  EXPECT_EQ(added.index, 0);
  EXPECT_EQ(Read(folder + "macro.config.corrupt"), "{ not json");
  EXPECT_EQ(Names(), std::vector<std::string>{"macro_1"});
}

TEST_F(MacroStoreTest, WithoutAFolderNothingHappens) {
  // A store that has no folder refuses changes with NoFolder, lists nothing and loads nothing.
  CMacroStore none;
  EXPECT_EQ(none.Add().error, MacroError::NoFolder);
  EXPECT_EQ(none.Import(outside + "x.mac").error, MacroError::NoFolder);
  EXPECT_TRUE(none.List().empty());
  EXPECT_EQ(none.Load(0), std::nullopt);
}

}  // namespace
}  // namespace korvalen
