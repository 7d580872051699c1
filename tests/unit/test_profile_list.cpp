// The profile panel on its own: the list file, the profile files and the operations with their
// naming rules, limits and refusals.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/ControlClasses.h"
#include "common/FileUtils.h"
#include "profile/ProfileNaming.h"
#include "support/ChildProcess.h"
#include "support/ProgramFixture.h"
#include "ui/DeviceProfileUI.h"
#include "uilib/controls/UICombo.h"
#include "uilib/controls/UIEdit.h"
#include "uilib/controls/UIOption.h"

namespace korvalen {
namespace {

using namespace DuiLib;
namespace fs = std::filesystem;

// Each test gets a panel for device type 1 that keeps its data under the fixture's temporary
// folder. Its clock stands still at one instant and its messages are recorded rather than shown,
// so identifiers, file contents and notifications can be compared exactly.
class ProfileListTest : public testing::ProgramFixture {
 protected:
  // ProgramFixture::SetUp must run first because it provides tempFolder. The folder and the clock
  // must be set before MakePanel reads them.
  void SetUp() override {
    ProgramFixture::SetUp();
    folder = tempFolder + "/data/KORVALEN/keyboard/";
    // A fixed instant makes every identifier predictable: with the clock never moving, the first
    // profile's identifier is IdAt(0).
    clock = std::chrono::system_clock::from_time_t(1700000000);
    panel = MakePanel(1);
  }
  // The panel is deleted before the base teardown. Tests that rebuild the panel delete the old one
  // and store the new one here, so each panel is deleted once.
  void TearDown() override {
    delete panel;
    ProgramFixture::TearDown();
  }

  // The panel comes from the program's control factory. EXPECT_NE is used rather than ASSERT_NE
  // because gtest's ASSERT macros only compile in functions returning void.
  CDeviceProfileUI* MakePanel(int deviceType) {
    CControlUI* control = CreateProgramControl("DeviceProfileUI", nullptr);
    EXPECT_NE(control, nullptr);
    auto* p = static_cast<CDeviceProfileUI*>(control->GetInterface("DeviceProfile"));
    EXPECT_NE(p, nullptr);
    p->SetDeviceType(deviceType);
    p->SetFolders(folder, "");
    // The lambda reads clock through this at each call, so the panel sees the fixture's value at
    // the moment it makes an identifier.
    p->SetClock([this] { return clock; });
    // Each message identifier is appended in order and the integer argument is ignored, so tests
    // can compare the exact sequence of notifications.
    p->SetMessageFunction([this](const std::string& id, int) {
      messages.push_back(id);
      return 1;
    });
    return p;
  }

  // A list of profiles with the given names (identifiers id0, id1, ...), each with its file.
  void WriteProfiles(const std::vector<std::string>& names, int select = 0) {
    // Each profile file is written before the list, so every entry names a file that exists.
    // SelectItem holds the entry's index, which lets a test tell afterwards whose settings a file
    // carries. For example, names {"a", "b"} give id1.Json with SelectItem 1. An ASSERT failure
    // returns early and leaves the list unwritten.
    fs::create_directories(folder);
    Json::Value list(Json::objectValue);
    for (size_t i = 0; i < names.size(); ++i) {
      std::string id = "id" + std::to_string(i);
      Json::Value entry;
      entry["profilename"] = names[i];
      entry["profileUUID"] = id;
      entry["profileislink"] = 0;
      entry["profilelinkmame"] = "";
      list["profilelist"].append(entry);
      Json::Value file;
      file["profilename"] = names[i];
      file["profileUUID"] = id;
      file["Device"][0]["LightInfo"]["SelectItem"] = static_cast<int>(i);
      ASSERT_EQ(SaveJsonFile(folder + id + ".Json", file), 0);
    }
    // The selection is stored as an index into profilelist, not as an identifier.
    list["profileselect"] = select;
    ASSERT_EQ(SaveJsonFile(folder + "ProfileList.ini", list), 0);
  }

  // Reads from disk on every call, so checks see what the panel persisted rather than what it
  // holds in memory.
  Json::Value List() { return LoadJsonFile(folder + "ProfileList.ini"); }
  // The identifier of the test clock plus `ms` milliseconds.
  std::string IdAt(int ms) {
    // The identifier is built from the local time of the shifted clock. With the clock standing
    // still, IdAt(n) is the identifier a profile gets when n earlier candidates in that run are
    // taken.
    return FormatProfileId(LocalProfileTime(clock + std::chrono::milliseconds(ms)));
  }
  // Names as saved in the list file. Together with ItemNames this shows whether the combo and the
  // file agree.
  std::vector<std::string> ListNames() {
    std::vector<std::string> names;
    const Json::Value list = List();
    for (const Json::Value& e : list["profilelist"]) names.push_back(e["profilename"].asString());
    return names;
  }
  // Names as the combo currently shows them, in item order.
  std::vector<std::string> ItemNames() {
    std::vector<std::string> names;
    for (int i = 0; i < Combo()->GetCount(); ++i) names.push_back(Combo()->GetItemAt(i)->GetText());
    return names;
  }
  // Goes through the panel's own path for the index, so it follows the panel's current order
  // rather than the order in which WriteProfiles created the files.
  Json::Value ProfileFileAt(int index) { return LoadJsonFile(panel->GetProfileFilePath(index)); }
  CComboUI* Combo() {
    return static_cast<CComboUI*>(
        panel->FindSubControl("device_profile_combo")->GetInterface("Combo"));
  }
  CEditUI* Edit() {
    return static_cast<CEditUI*>(
        panel->FindSubControl("device_profile_name_edit")->GetInterface("Edit"));
  }
  // Writes the bytes exactly as given, in binary mode, relative to tempFolder. It returns the path
  // so the file can be handed straight to an import.
  std::string WriteText(const std::string& name, const std::string& text) {
    std::string path = tempFolder + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::string folder;
  std::chrono::system_clock::time_point clock;
  // Message identifiers in the order the panel reported them.
  std::vector<std::string> messages;
  CDeviceProfileUI* panel = nullptr;
};

// On a first start nothing exists yet: the folders, a one-entry list and a near-empty profile file
// must all be created.
TEST_F(ProfileListTest, FirstRunCreatesFoldersListAndProfile1) {
  ASSERT_FALSE(fs::exists(tempFolder + "/data/KORVALEN"));
  ASSERT_TRUE(panel->InitProfiles());
  EXPECT_TRUE(fs::is_directory(folder));

  Json::Value list = List();
  ASSERT_EQ(list["profilelist"].size(), 1u);
  const Json::Value& entry = list["profilelist"][0];
  EXPECT_EQ(entry["profilename"], "profile1");
  EXPECT_EQ(entry["profileislink"], 0);
  EXPECT_EQ(entry["profilelinkmame"], "");
  EXPECT_EQ(list["profileselect"], 0);
  std::string id = entry["profileUUID"].asString();
  // The clock stands still, so the only identifier the first profile can get is the one for offset
  // 0.
  EXPECT_EQ(id, IdAt(0));
  EXPECT_EQ(panel->GetCurrentProfileId(), id);
  EXPECT_EQ(panel->GetProfileFilePath(0), folder + id + ".Json");

  // Only the name and the identifier until the device first loads it.
  Json::Value file = ProfileFileAt(0);
  // JsonCpp returns member names in key order, and "profileUUID" sorts before "profilename"
  // because uppercase 'U' precedes lowercase 'n'. The check therefore proves these two keys are
  // the only ones.
  EXPECT_EQ(file.getMemberNames(), (std::vector<std::string>{"profileUUID", "profilename"}));
  EXPECT_EQ(file["profilename"], "profile1");
  EXPECT_EQ(file["profileUUID"], id);

  EXPECT_EQ(panel->GetProfileCount(), 1);
  EXPECT_EQ(panel->GetSelectedIndex(), 0);
  EXPECT_EQ(Edit()->GetText(), "profile1");
  // A first start creates its files silently, without notifying the user.
  EXPECT_TRUE(messages.empty());
}

TEST_F(ProfileListTest, ExistingListFillsTheComboAndSelectsTheRecordedProfile) {
  WriteProfiles({"one", "two", "three"}, 2);
  ASSERT_TRUE(panel->InitProfiles());
  // The combo keeps the list's order, and the recorded index 2 selects "three" with identifier
  // id2.
  EXPECT_EQ(ItemNames(), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(panel->GetSelectedIndex(), 2);
  EXPECT_EQ(panel->GetCurrentProfileId(), "id2");
  EXPECT_EQ(Edit()->GetText(), "three");
  CControlUI* item = Combo()->GetItemAt(1);
  EXPECT_EQ(item->GetToolTip(), "two");
  // Each item shows its full name as a tooltip and has a fixed height of 30.
  EXPECT_EQ(item->GetFixedHeight(), 30);

  // Selecting records the selection without a notification.
  EXPECT_TRUE(panel->SelectProfile(0));
  EXPECT_EQ(List()["profileselect"], 0);
  EXPECT_EQ(panel->GetCurrentProfileId(), "id0");
  EXPECT_EQ(Edit()->GetText(), "one");
  // With three profiles, 3 is one past the end and -1 is below the start. Both are refused and
  // leave the selection where it was.
  EXPECT_FALSE(panel->SelectProfile(3));
  EXPECT_FALSE(panel->SelectProfile(-1));
  EXPECT_EQ(panel->GetSelectedIndex(), 0);
}

TEST_F(ProfileListTest, DamagedListEntriesAreDroppedAndABrokenListIsKeptAside) {
  fs::create_directories(folder);
  // Identifiers become file names: one that leaves the folder is never used.
  WriteText("data/KORVALEN/keyboard/ProfileList.ini",
            R"({"profilelist":[{"profilename":"good","profileUUID":"id0"},
                {"profilename":"evil","profileUUID":"../../escape"}, 7,
                {"profilename":"twin","profileUUID":"id0"}, {"profilename":3,"profileUUID":"id9"}],
               "profileselect": 9})");
  // Of the five entries only "good" survives. The identifier that climbs out of the folder, the
  // bare 7, the second use of id0 and the numeric name pointing at id9, which has no file, all
  // drop out. The out-of-range selection 9 ends up at 0.
  ASSERT_TRUE(panel->InitProfiles());
  EXPECT_EQ(ItemNames(), (std::vector<std::string>{"good"}));
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"good"}));
  EXPECT_EQ(panel->GetSelectedIndex(), 0);

  delete panel;
  // An unterminated array makes the whole list unreadable, not just one entry.
  WriteText("data/KORVALEN/keyboard/ProfileList.ini", "{\"profilelist\": [");
  panel = MakePanel(1);
  ASSERT_TRUE(panel->InitProfiles());
  // The profile the broken list named is listed again from its file.
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"good"}));
  // The unreadable list is moved aside byte for byte under the .corrupt suffix, rather than being
  // overwritten.
  EXPECT_EQ(ReadJsonText(folder + "ProfileList.ini.corrupt"), "{\"profilelist\": [");
}

// Entries of the wrong shape used to drop the user's profile (a new empty "profile1" took its
// place) or move the selection to another profile.
TEST_F(ProfileListTest, MalformedEntriesKeepTheProfilesAndTheSelection) {
  // Each case pairs a list text with the order the combo and the list file must show afterwards,
  // and the index that must end up selected.
  struct Case {
    const char* name;
    const char* list;
    std::vector<std::string> items;
    int selected;
  };
  // In every case the selection follows the identifier of the entry it pointed at. Entries that
  // stay valid keep their order, and profiles whose entries were lost come back after them in
  // identifier order. In the object-name case, select 1 pointed at Games (id1), which is now
  // first, so the selection becomes 0. In the duplicate case, select 2 pointed at Night (id2),
  // which is now second, so it becomes 1.
  const Case cases[] = {
      {"a name that is a number",
       R"({"profilelist": [{"profilename": 12, "profileUUID": "id1"}], "profileselect": 0})",
       {"Work", "Games", "Night"},
       1},
      {"a name that is an object",
       R"({"profilelist": [{"profilename": {"a": 1}, "profileUUID": "id0"},
           {"profilename": "Games", "profileUUID": "id1"}], "profileselect": 1})",
       {"Games", "Work", "Night"},
       0},
      {"the list written as an object",
       R"({"profilelist": {"profilename": "Work", "profileUUID": "id0"}, "profileselect": 0})",
       {"Work", "Games", "Night"},
       0},
      {"a duplicated identifier",
       R"({"profilelist": [{"profilename": "Work", "profileUUID": "id0"},
           {"profilename": "Games", "profileUUID": "id0"},
           {"profilename": "Night", "profileUUID": "id2"}], "profileselect": 2})",
       {"Work", "Night", "Games"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty folder and a fresh panel. WriteProfiles writes all three
    // profile files, and its list is then replaced by the case's text.
    fs::remove_all(folder);
    delete panel;
    panel = MakePanel(1);
    WriteProfiles({"Work", "Games", "Night"});
    WriteText("data/KORVALEN/keyboard/ProfileList.ini", c.list);
    ASSERT_TRUE(panel->InitProfiles());
    EXPECT_EQ(ItemNames(), c.items);
    EXPECT_EQ(ListNames(), c.items);
    EXPECT_EQ(panel->GetSelectedIndex(), c.selected);
    EXPECT_EQ(Edit()->GetText(), c.items[static_cast<size_t>(c.selected)]);
    // The list exactly as it was before the repair is kept as .bak.
    EXPECT_EQ(ReadJsonText(folder + "ProfileList.ini.bak"), c.list) << "the original is kept";
    // After recovery, each profile file's stored name matches the name the combo shows at the same
    // index.
    for (int i = 0; i < panel->GetProfileCount(); ++i)
      EXPECT_EQ(ProfileFileAt(i)["profilename"], ItemNames()[static_cast<size_t>(i)]);
  }
}

// 120 entries are cut to the limit of 50. The selected index 3 lies inside the kept part, so it
// stays 3, while the .bak still holds all 120 entries.
TEST_F(ProfileListTest, AListLongerThanTheLimitShowsTheFirstFifty) {
  std::vector<std::string> names;
  for (int i = 0; i < 120; ++i) names.push_back("p" + std::to_string(i));
  WriteProfiles(names, 3);
  ASSERT_TRUE(panel->InitProfiles());
  EXPECT_EQ(panel->GetProfileCount(), 50);
  EXPECT_EQ(ListNames().size(), 50u);
  EXPECT_EQ(panel->GetSelectedIndex(), 3);
  EXPECT_EQ(LoadJsonFile(folder + "ProfileList.ini.bak")["profilelist"].size(), 120u);
}

// A profile file without its name and identifier (what a kill during the first start used to
// leave once the device had completed it) takes them from its list entry, so that its export
// imports again.
TEST_F(ProfileListTest, AProfileFileWithoutItsNameTakesItFromTheList) {
  WriteProfiles({"Mine"});
  // Overwriting id0.Json leaves a file with only a Device section, so its name and identifier must
  // come from the list entry.
  WriteText("data/KORVALEN/keyboard/id0.Json", R"({"Device": [{"LightInfo": {"Light": 3}}]})");
  ASSERT_TRUE(panel->InitProfiles());
  std::string out = tempFolder + "/mine.json";
  ASSERT_TRUE(panel->ExportProfile(out));
  Json::Value exported = LoadJsonFile(out);
  EXPECT_EQ(exported["profilename"], "Mine");
  EXPECT_EQ(exported["profileUUID"], "id0");
  EXPECT_EQ(exported["Device"][0]["LightInfo"]["Light"], 3);
  ASSERT_TRUE(panel->ImportProfile(out));
  // The import is named after the file stem "mine". Names compare ignoring ASCII case, so "mine"
  // collides with "Mine" and gets the counter "(1)".
  EXPECT_EQ(ItemNames(), (std::vector<std::string>{"Mine", "mine(1)"}));
}

TEST_F(ProfileListTest, TemporaryFilesOfKilledSavesGoWhenTheFolderIsOpened) {
  WriteProfiles({"a"});
  // The child exits at once and is reaped, so its pid belongs to a process that has already ended.
  // The leftover names below therefore look like files of a save whose process is gone.
  pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  std::vector<std::string> leftovers;
  for (const char* name : {"ProfileList.ini", "id0.Json"}) {
    // The leftover names follow the pattern "." + target + ".tmp-" + pid + "-0", next to each file
    // a save would replace.
    leftovers.push_back(folder + "." + name + ".tmp-" + std::to_string(gone) + "-0");
    WriteText(
        "data/KORVALEN/keyboard/." + std::string(name) + ".tmp-" + std::to_string(gone) + "-0",
        "{ half a");
  }
  ASSERT_TRUE(panel->InitProfiles());
  for (const std::string& path : leftovers) EXPECT_FALSE(fs::exists(path)) << path;
  // The half-written leftovers are not read in place of the real list.
  EXPECT_EQ(ItemNames(), (std::vector<std::string>{"a"}));
}

using testing::InChild;

// Opening a FIFO for reading waits for a writer, so the start runs in a child. The child returns 0
// on success, 1 if InitProfiles fails and 2 if the combo does not show both profiles recovered
// from their files.
TEST_F(ProfileListTest, AFifoInPlaceOfTheListDoesNotHangTheStart) {
  WriteProfiles({"a", "b"});
  fs::remove(folder + "ProfileList.ini");
  ASSERT_EQ(::mkfifo((folder + "ProfileList.ini").c_str(), 0600), 0);
  int result = InChild([&] {
    if (!panel->InitProfiles()) return 1;
    return ItemNames() == std::vector<std::string>{"a", "b"} ? 0 : 2;
  });
  EXPECT_EQ(result, 0);
}

// A disk that takes no more bytes: the rename is not shown as done, the user is told, and the
// old name stays where the next start reads it.
TEST_F(ProfileListTest, ARenameThatCannotBeSavedIsNotShown) {
  // The file-size limit is set only inside the child, so the parent can read the files afterwards
  // and see what a later start would load.
  WriteProfiles({"Old", "Other"});
  ASSERT_TRUE(panel->InitProfiles());
  // SIGXFSZ is ignored so that writing past RLIMIT_FSIZE fails the write call instead of ending
  // the child. A limit of 0 makes every write that adds bytes fail.
  int result = InChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit none{0, 0};
    ::setrlimit(RLIMIT_FSIZE, &none);
    Edit()->SetText("New");
    // Each failed check sets its own bit, 1, 2, 4 or 8, so a nonzero result tells which
    // expectation broke. 0 means all four held.
    int failed = 0;
    if (panel->RenameFromEdit()) failed |= 1;
    if (ItemNames()[0] != "Old") failed |= 2;
    if (Edit()->GetText() != "Old") failed |= 4;
    if (messages != std::vector<std::string>{CDeviceProfileUI::kNotSavedText}) failed |= 8;
    return failed;
  });
  EXPECT_EQ(result, 0);
  // The list and the profile file on disk still carry the old name.
  EXPECT_EQ(ListNames()[0], "Old");
  EXPECT_EQ(ProfileFileAt(0)["profilename"], "Old");
}

TEST_F(ProfileListTest, FailedExportsAndRefusedResetsAreShown) {
  WriteProfiles({"a"});
  ASSERT_TRUE(panel->InitProfiles());
  // The target folder does not exist, so the export cannot be written. The failure produces its
  // own message.
  EXPECT_FALSE(panel->ExportProfile(tempFolder + "/no/such/folder/out.json"));
  EXPECT_FALSE(panel->ResetProfile(tempFolder + "/no-defaults.Json"));
  // Both failures are reported, in the order the calls were made.
  EXPECT_EQ(messages, (std::vector<std::string>{CDeviceProfileUI::kExportFailedText,
                                                CDeviceProfileUI::kNoDefaultsText}));
}

TEST_F(ProfileListTest, AddNamesByTheSmallestFreeNumberAndSelectsTheNewProfile) {
  struct Case {
    std::vector<std::string> names;
    const char* added;
  };
  // "Profile3" leaves 2 free, so the first case gives profile2. "PROFILE2" counts as taken when
  // letter case is ignored, so the second gives profile3. "Mine" is not of the numbered form, so
  // the third gives profile1.
  const Case cases[] = {{{"profile1", "Profile3"}, "profile2"},
                        {{"profile1", "PROFILE2"}, "profile3"},
                        {{"Mine"}, "profile1"}};
  for (const Case& c : cases) {
    fs::remove_all(folder);
    delete panel;
    panel = MakePanel(1);
    WriteProfiles(c.names);
    ASSERT_TRUE(panel->InitProfiles());
    ASSERT_TRUE(panel->AddProfile());
    // The new profile goes at the end, so its index is the old count, and both the panel and the
    // saved list select it.
    int added = static_cast<int>(c.names.size());
    EXPECT_EQ(ItemNames().back(), c.added);
    EXPECT_EQ(ListNames().back(), c.added);
    EXPECT_EQ(List()["profileselect"], added);
    EXPECT_EQ(panel->GetSelectedIndex(), added);
    Json::Value file = ProfileFileAt(added);
    EXPECT_EQ(file["profilename"], c.added);
    EXPECT_EQ(file["profileUUID"], panel->GetCurrentProfileId());
    // A new profile file holds only its name and identifier until a device fills in its settings.
    EXPECT_FALSE(file.isMember("Device"));
  }
}

// The stopped clock means every identifier is made in the same millisecond. An unlisted file
// already holding IdAt(1) forces the adds to step past it, giving IdAt(2) and IdAt(3).
TEST_F(ProfileListTest, ProfilesMadeInTheSameMillisecondGetTheirOwnFiles) {
  // The clock stands still: every identifier is made in the same millisecond.
  ASSERT_TRUE(panel->InitProfiles());
  // A file nobody lists still owns its name.
  WriteText("data/KORVALEN/keyboard/" + IdAt(1) + ".Json", "{}");
  ASSERT_TRUE(panel->AddProfile());
  ASSERT_TRUE(panel->AddProfile());
  std::vector<std::string> ids;
  const Json::Value list = List();
  for (const Json::Value& e : list["profilelist"]) ids.push_back(e["profileUUID"].asString());
  EXPECT_EQ(ids, (std::vector<std::string>{IdAt(0), IdAt(2), IdAt(3)}));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(fs::exists(panel->GetProfileFilePath(i))) << i;
  // The unlisted file is left exactly as it was.
  EXPECT_EQ(ReadJsonText(folder + IdAt(1) + ".Json"), "{}");
}

// At fifty profiles, add, copy and import are each refused with the same message, and nothing is
// added to the panel or the list.
TEST_F(ProfileListTest, FiftyProfilesStopAddCopyAndImport) {
  std::vector<std::string> names;
  for (int i = 0; i < 50; ++i) names.push_back("p" + std::to_string(i));
  WriteProfiles(names);
  ASSERT_TRUE(panel->InitProfiles());
  std::string import = WriteText("x.json", R"({"profilename":"a","profileUUID":"b"})");
  EXPECT_FALSE(panel->AddProfile());
  EXPECT_FALSE(panel->CopyProfile());
  EXPECT_FALSE(panel->ImportProfile(import));
  EXPECT_EQ(messages, (std::vector<std::string>(3, "message_text_32")));
  EXPECT_EQ(panel->GetProfileCount(), 50);
  EXPECT_EQ(List()["profilelist"].size(), 50u);
}

TEST_F(ProfileListTest, CopyCarriesTheSettingsUnderANewNameAndKeepsTheSelection) {
  WriteProfiles({"A", "A copy", "B"});
  ASSERT_TRUE(panel->InitProfiles());
  ASSERT_TRUE(panel->CopyProfile());
  // The copy is of the selected profile "A". "A copy" is already taken, so one more " copy" is
  // appended.
  EXPECT_EQ(ItemNames().back(), "A copy copy");
  EXPECT_EQ(panel->GetSelectedIndex(), 0);
  EXPECT_EQ(List()["profileselect"], 0);
  Json::Value copy = ProfileFileAt(3);
  EXPECT_EQ(copy["profilename"], "A copy copy");
  EXPECT_EQ(copy["profileUUID"], List()["profilelist"][3]["profileUUID"]);
  // The copy gets an identifier of its own, so it never shares a file with its source.
  EXPECT_NE(copy["profileUUID"], "id0");
  // The settings section is carried over unchanged, and the source keeps its own name.
  EXPECT_EQ(copy["Device"], ProfileFileAt(0)["Device"]);
  EXPECT_EQ(ProfileFileAt(0)["profilename"], "A");
}

// Deleting the middle or the last profile selects the one before it. Deleting the first selects
// the profile that moves into index 0.
TEST_F(ProfileListTest, DeleteSelectsTheNeighbourAndRemovesTheFile) {
  struct Case {
    int deleted;
    std::vector<std::string> left;
    int selected;
  };
  // Each case sets the selection to the profile being deleted, because DeleteProfile acts on the
  // selected profile.
  const Case cases[] = {{0, {"b", "c"}, 0}, {2, {"a", "b"}, 1}, {1, {"a", "c"}, 0}};
  for (const Case& c : cases) {
    fs::remove_all(folder);
    delete panel;
    panel = MakePanel(1);
    WriteProfiles({"a", "b", "c"}, c.deleted);
    ASSERT_TRUE(panel->InitProfiles());
    std::string path = panel->GetProfileFilePath(c.deleted);
    ASSERT_TRUE(panel->DeleteProfile());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(ItemNames(), c.left);
    EXPECT_EQ(ListNames(), c.left);
    EXPECT_EQ(panel->GetSelectedIndex(), c.selected) << c.deleted;
    EXPECT_EQ(List()["profileselect"], c.selected);
    EXPECT_EQ(Edit()->GetText(), c.left[static_cast<size_t>(c.selected)]);
    EXPECT_EQ(panel->GetCurrentProfileId(),
              List()["profilelist"][c.selected]["profileUUID"].asString());
  }
  // The last profile cannot be deleted.
  ASSERT_TRUE(panel->DeleteProfile());
  std::string last = panel->GetProfileFilePath(0);
  EXPECT_FALSE(panel->DeleteProfile());
  EXPECT_EQ(panel->GetProfileCount(), 1);
  EXPECT_TRUE(fs::exists(last));
}

TEST_F(ProfileListTest, RenameRulesAndMessages) {
  // The cases run in sequence on the same selected profile, so each one starts from the name the
  // previous one left.
  WriteProfiles({"profile1", "Profile2"});
  ASSERT_TRUE(panel->InitProfiles());
  struct Case {
    const char* text;
    bool renamed;
    std::vector<std::string> messages;
    const char* nameAfter;
  };
  // "profile2" collides with "Profile2" when letter case is ignored. A blank name and an empty
  // name produce different messages. The accepted non-ASCII name shows that UTF-8 text passes.
  const Case cases[] = {
      {"PROFILE1", true, {}, "PROFILE1"},  // its own name in other letter case
      {"profile2", false, {"message_text_5"}, "PROFILE1"},
      {"   ", false, {"message_text_25"}, "PROFILE1"},
      {"", false, {"message_text_5_1"}, "PROFILE1"},
      {"a&b", false, {"message_text_5_3"}, "PROFILE1"},
      {"Racing 配置", true, {}, "Racing 配置"},
  };
  for (const Case& c : cases) {
    messages.clear();
    Edit()->SetText(c.text);
    EXPECT_EQ(panel->RenameFromEdit(), c.renamed) << c.text;
    EXPECT_EQ(messages, c.messages) << c.text;
    EXPECT_EQ(ItemNames()[0], c.nameAfter);
    // Whether the rename succeeds or not, the edit returns to the selected profile's name as it
    // now stands.
    EXPECT_EQ(Edit()->GetText(), c.nameAfter) << "the edit shows the selected name again";
    EXPECT_EQ(ListNames()[0], c.nameAfter);
    Json::Value file = ProfileFileAt(0);
    EXPECT_EQ(file["profilename"], c.nameAfter);
    EXPECT_EQ(file["profileUUID"], "id0");
    EXPECT_EQ(file["Device"][0]["LightInfo"]["SelectItem"], 0) << "settings survive a rename";
  }
  EXPECT_EQ(Combo()->GetItemAt(0)->GetToolTip(), "Racing 配置");
  // RenameProfile returns the check result directly, without going through the edit. "profile2"
  // still collides with "Profile2" and gives 0, and a blank name gives 2.
  EXPECT_EQ(panel->RenameProfile("profile2"), 0);
  EXPECT_EQ(panel->RenameProfile(" \t"), 2);
}

TEST_F(ProfileListTest, ImportingOneFileThreeTimesCountsUp) {
  WriteProfiles({"a"});
  ASSERT_TRUE(panel->InitProfiles());
  std::string path = WriteText(
      "x.json",
      R"({"profilename":"stored","profileUUID":"foreign","Device":[{"LightInfo":{"Light":3}}]})");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(panel->ImportProfile(path)) << i;
  // Imports are named after the file stem "x", not after the stored name "stored". Each further
  // import appends a growing counter to the last candidate, so "x(1)" is followed by "x(1)(2)".
  EXPECT_EQ(ItemNames(), (std::vector<std::string>{"a", "x", "x(1)", "x(1)(2)"}));
  // Imports leave the selection on the profile that was selected before.
  EXPECT_EQ(List()["profileselect"], 0);
  EXPECT_EQ(panel->GetSelectedIndex(), 0);
  for (int i = 1; i <= 3; ++i) {
    Json::Value file = ProfileFileAt(i);
    EXPECT_EQ(file["profilename"], ItemNames()[static_cast<size_t>(i)]);
    EXPECT_EQ(file["profileUUID"], List()["profilelist"][i]["profileUUID"]);
    // Each import gets a fresh identifier instead of the one stored in the file, while the Device
    // settings are kept.
    EXPECT_NE(file["profileUUID"], "foreign");
    EXPECT_EQ(file["Device"][0]["LightInfo"]["Light"], 3);
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(ProfileListTest, ImportRefusesWhatIsNotAProfileBeforeCopyingAnything) {
  WriteProfiles({"a"});
  ASSERT_TRUE(panel->InitProfiles());
  // The pad alone is kMaxImportBytes long, so with its surrounding JSON the file is larger than
  // the limit.
  std::string big = R"({"profilename":"a","profileUUID":"b","pad":")";
  big.append(CProfileStore::kMaxImportBytes, 'x');
  big += "\"}";
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"big.json", big},
      {"array.json", "[1, 2]"},
      {"broken.json", R"({"profilename":"a",)"},
      {"empty.json", ""},
      {"noid.json", R"({"profilename":"a"})"},
      {"noname.json", R"({"profileUUID":"a"})"},
      {"numbername.json", R"({"profilename":1,"profileUUID":"a"})"},
      {"device.json", R"({"profilename":"a","profileUUID":"b","Device":{"LightInfo":{}}})"},
      {"section.json", R"({"profilename":"a","profileUUID":"b","Device":[5]})"},
  };
  for (const Case& c : cases) {
    // The log is cleared before each case, so the contains check applies to that file alone.
    log.Clear();
    EXPECT_FALSE(panel->ImportProfile(WriteText(c.name, c.text))) << c.name;
    // Refusals are written to the log rather than reported through the message function.
    EXPECT_TRUE(log.Contains("导入配置失败")) << c.name;
  }
  EXPECT_FALSE(panel->ImportProfile(tempFolder + "/missing.json"));
  EXPECT_FALSE(panel->ImportProfile(tempFolder));
  EXPECT_EQ(panel->GetProfileCount(), 1);
  EXPECT_EQ(List()["profilelist"].size(), 1u);
  EXPECT_TRUE(messages.empty());
  // Only the existing profile's .Json file remains in the folder, so no refused import left a copy
  // behind.
  size_t files = 0;
  for (const auto& e : fs::directory_iterator(folder)) files += e.path().extension() == ".Json";
  EXPECT_EQ(files, 1u);
}

TEST_F(ProfileListTest, ExportWritesTheStoredDocumentAndImportsBack) {
  WriteProfiles({"a", "b"}, 1);
  ASSERT_TRUE(panel->InitProfiles());
  std::string out = tempFolder + "/out.json";
  ASSERT_TRUE(panel->ExportProfile(out));
  Json::Value exported = LoadJsonFile(out);
  // The selected profile is "b" at index 1, so the export is that profile's stored document,
  // unchanged.
  EXPECT_EQ(exported, ProfileFileAt(1));
  EXPECT_EQ(exported["profilename"], "b");
  EXPECT_EQ(exported["profileUUID"], "id1");
  ASSERT_TRUE(panel->ImportProfile(out));
  // Importing it back names the new profile after the file stem "out", and it carries the same
  // Device section.
  EXPECT_EQ(ItemNames().back(), "out");
  EXPECT_EQ(ProfileFileAt(2)["Device"], ProfileFileAt(1)["Device"]);
  EXPECT_FALSE(panel->ExportProfile(""));

  // An unreadable profile is exported as what it reads as: its name and identifier only.
  WriteText("data/KORVALEN/keyboard/id1.Json", "{ nope");
  // The selected profile's file no longer parses, yet the export still succeeds.
  ASSERT_TRUE(panel->ExportProfile(out));
  Json::Value bare = LoadJsonFile(out);
  EXPECT_EQ(bare["profilename"], "b");
  EXPECT_EQ(bare["profileUUID"], "id1");
  EXPECT_FALSE(bare.isMember("Device"));
}

TEST_F(ProfileListTest, ResetTakesTheDefaultsButKeepsNameIdentifierAndCustomEqualiser) {
  WriteProfiles({"mine", "other"});
  ASSERT_TRUE(panel->InitProfiles());
  Json::Value current = ProfileFileAt(0);
  // section is a reference into current and keeps the custom values, so it can be compared against
  // the reset result later.
  Json::Value& section = current["Device"][0];
  section["LightInfo"]["SelectItem"] = 9;
  section["SystemSetStages"]["EqType"] = 13;
  section["CustomEQNameInfo"][0]["Name"] = "Bass";
  for (int band = 0; band < 10; ++band) section["CustomEQHzValueInfo"][0][band]["value"] = band;
  ASSERT_EQ(SaveJsonFile(panel->GetProfileFilePath(0), current), 0);
  // The defaults come from the program folder and must contain an object as their first device
  // section.
  std::string defaults = programFolder + "DefaultData/HD.Json";
  Json::Value factory = LoadJsonFile(defaults);
  ASSERT_TRUE(factory["Device"][0].isObject());

  ASSERT_TRUE(panel->ResetProfile(defaults));
  Json::Value reset = ProfileFileAt(0);
  EXPECT_EQ(reset["profilename"], "mine");
  EXPECT_EQ(reset["profileUUID"], "id0");
  const Json::Value& out = reset["Device"][0];
  // The custom equaliser names and band values survive the reset, while the light, system and
  // equaliser sections come from the defaults.
  EXPECT_EQ(out["CustomEQNameInfo"], section["CustomEQNameInfo"]);
  EXPECT_EQ(out["CustomEQHzValueInfo"], section["CustomEQHzValueInfo"]);
  EXPECT_EQ(out["LightInfo"], factory["Device"][0]["LightInfo"]);
  EXPECT_EQ(out["SystemSetStages"], factory["Device"][0]["SystemSetStages"]);
  EXPECT_EQ(out["EQHzValueInfo"], factory["Device"][0]["EQHzValueInfo"]);
  // Only the selected profile is reset: the other still has SelectItem 1 from WriteProfiles.
  EXPECT_EQ(ProfileFileAt(1)["Device"][0]["LightInfo"]["SelectItem"], 1) << "others untouched";
}

TEST_F(ProfileListTest, ResetKeepsAnUnreadableProfileAsideAndRefusesWithoutDefaults) {
  WriteProfiles({"mine"});
  ASSERT_TRUE(panel->InitProfiles());
  std::string path = panel->GetProfileFilePath(0);
  // A missing defaults file is refused before anything in the profile is touched.
  EXPECT_FALSE(panel->ResetProfile(tempFolder + "/no-defaults.Json"));
  EXPECT_EQ(ProfileFileAt(0)["Device"][0]["LightInfo"]["SelectItem"], 0) << "nothing wiped";

  // The profile file is broken after InitProfiles, so the reset is the first thing that reads it.
  WriteText("data/KORVALEN/keyboard/id0.Json", "{ \"profilename\": broken");
  ASSERT_TRUE(panel->ResetProfile(programFolder + "DefaultData/keyboard.Json"));
  // The unreadable file is kept aside byte for byte with the .corrupt suffix, and the rebuilt file
  // takes its name "mine" from the list.
  EXPECT_EQ(ReadJsonText(path + ".corrupt"), "{ \"profilename\": broken");
  EXPECT_EQ(ProfileFileAt(0)["profilename"], "mine");
  EXPECT_TRUE(ProfileFileAt(0)["Device"][0].isObject());
}

TEST_F(ProfileListTest, TabsShownByDeviceType) {
  struct Case {
    int type;
    std::array<bool, 8> visible;  // deng, key, macro, system, cursor, voice, magic, 7.1
  };
  // Types 1 and 9 show the first four tabs. Types 2 and 6 show cursor as well. Type 3 shows only
  // the first tab. Type 7 shows the first tab plus the last three.
  const Case cases[] = {
      {1, {1, 1, 1, 1, 0, 0, 0, 0}}, {9, {1, 1, 1, 1, 0, 0, 0, 0}}, {2, {1, 1, 1, 1, 1, 0, 0, 0}},
      {6, {1, 1, 1, 1, 1, 0, 0, 0}}, {3, {1, 0, 0, 0, 0, 0, 0, 0}}, {7, {1, 0, 0, 0, 0, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    // Each type starts from an empty folder, so InitProfiles runs as a first start.
    fs::remove_all(folder);
    delete panel;
    panel = MakePanel(c.type);
    ASSERT_TRUE(panel->InitProfiles());
    for (size_t i = 0; i < 8; ++i) {
      CControlUI* tab = panel->FindSubControl(CDeviceProfileUI::kTabNames[i]);
      ASSERT_NE(tab, nullptr) << CDeviceProfileUI::kTabNames[i];
      EXPECT_EQ(tab->IsOwnVisible(), c.visible[i])
          << c.type << " " << CDeviceProfileUI::kTabNames[i];
    }
  }
}

TEST_F(ProfileListTest, TabSelectionAndTheProfileMenu) {
  ASSERT_TRUE(panel->InitProfiles());
  // SelectTab(3) selects kTabNames[2], so the argument counts tabs from 1.
  panel->SelectTab(3);
  for (size_t i = 0; i < 8; ++i) {
    auto* tab = static_cast<COptionUI*>(
        panel->FindSubControl(CDeviceProfileUI::kTabNames[i])->GetInterface("Option"));
    // Exactly one tab option is selected at a time.
    EXPECT_EQ(tab->IsSelected(), i == 2) << CDeviceProfileUI::kTabNames[i];
  }
  // The profile menu starts hidden and follows each ShowProfileMenu call.
  EXPECT_FALSE(panel->IsProfileMenuVisible());
  panel->ShowProfileMenu(true);
  EXPECT_TRUE(panel->IsProfileMenuVisible());
  panel->ShowProfileMenu(false);
  EXPECT_FALSE(panel->IsProfileMenuVisible());
}

}  // namespace
}  // namespace korvalen
