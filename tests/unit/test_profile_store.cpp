// A device's profile folder without any UI: the list model, opening the folder at start-up with
// everything it mends, and the operations with their failures.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/DebugLog.h"
#include "common/FileUtils.h"
#include "common/MemoryFileBackend.h"
#include "profile/ProfileNaming.h"
#include "profile/ProfileStore.h"
#include "support/FileText.h"

namespace korvalen {
namespace {

namespace fs = std::filesystem;

// Same as in the other test files: a parse failure is reported with its text, and the test
// continues.
Json::Value Parse(const std::string& text) {
  Json::Value value;
  Json::Reader reader;
  EXPECT_TRUE(reader.parse(text, value)) << text;
  return value;
}

// ---- The list model ----------------------------------------------------------------------------

TEST(ProfileListModel, KeepsWellFormedEntriesAndTheSelectionByIdentifier) {
  // names and selected give the list after cleaning. dropped counts removed malformed entries, and
  // reshaped is true when the document or list is not of the expected JSON type.
  struct Case {
    const char* name;
    const char* document;
    std::vector<std::string> names;
    int selected;
    int dropped = 0;
    bool reshaped = false;
  };
  // The selection follows the identifier of the chosen entry. In the second case, "Night" moves
  // from 2 to 1 because an entry before it was dropped. In the fourth case, "ok" moves from 5 to 0
  // after six bad entries go: names that are not strings, non-objects, "../up", and the
  // 70-character identifier. A dropped or invalid selection falls back to 0.
  const Case cases[] = {
      {"clean",
       R"({"profilelist": [{"profilename": "a", "profileUUID": "ia"},
                    {"profilename": "b", "profileUUID": "ib"}], "profileselect": 1})",
       {"a", "b"},
       1},
      {"a duplicated identifier before the selection",
       R"({"profilelist": [{"profilename": "Work", "profileUUID": "w"},
           {"profilename": "Games", "profileUUID": "w"},
           {"profilename": "Night", "profileUUID": "n"}], "profileselect": 2})",
       {"Work", "Night"},
       1,
       1},
      {"the selected entry repeats another's identifier",
       R"({"profilelist": [{"profilename": "Work", "profileUUID": "w"},
           {"profilename": "Games", "profileUUID": "w"}], "profileselect": 1})",
       {"Work"},
       0,
       1},
      {"names of other types and unsafe identifiers",
       R"({"profilelist": [{"profilename": 5, "profileUUID": "i5"}, 7, null,
           {"profilename": {"x": 1}, "profileUUID": "io"},
           {"profilename": "up", "profileUUID": "../up"}, {"profilename": "ok", "profileUUID": "ok"},
           {"profilename": "long", "profileUUID": "0123456789012345678901234567890123456789012345678901234567890123456789"}],
           "profileselect": 5})",
       {"ok"},
       0,
       6},
      {"the list as an object",
       R"({"profilelist": {"profilename": "a", "profileUUID": "a"}})",
       {},
       0,
       0,
       true},
      {"the document as an array", R"([{"profilename": "a", "profileUUID": "a"}])", {}, 0, 0, true},
      {"a selection out of range or of another type",
       R"({"profilelist": [{"profilename": "a", "profileUUID": "a"}], "profileselect": "0"})",
       {"a"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProfileListCleaning cleaning;
    CProfileList list = CProfileList::FromDocument(Parse(c.document), &cleaning);
    EXPECT_EQ(list.Names(), c.names);
    EXPECT_EQ(list.Selected(), c.selected);
    EXPECT_EQ(cleaning.dropped, c.dropped);
    // cut counts only entries beyond the profile limit; none of these cases reaches it.
    EXPECT_EQ(cleaning.cut, 0);
    EXPECT_EQ(cleaning.reshaped, c.reshaped);
  }
}

// Seventy entries against the limit of 50: twenty are cut, and unknown members, both top-level and
// per entry, stay in the document.
TEST(ProfileListModel, ReadsAtMostTheProfileLimitAndKeepsUnknownMembers) {
  Json::Value document;
  document["future"] = "kept";
  for (int i = 0; i < 70; ++i) {
    document["profilelist"][i]["profilename"] = "p" + std::to_string(i);
    document["profilelist"][i]["profileUUID"] = "id" + std::to_string(i);
    document["profilelist"][i]["color"] = i;
  }
  document["profileselect"] = 65;
  ProfileListCleaning cleaning;
  CProfileList list = CProfileList::FromDocument(document, &cleaning);
  EXPECT_EQ(list.Count(), CProfileList::kMaxProfiles);
  EXPECT_EQ(cleaning.cut, 20);
  EXPECT_TRUE(list.IsFull());
  // The selection 65 lies in the cut part, so it falls back to 0.
  EXPECT_EQ(list.Selected(), 0) << "the selected entry was cut";
  EXPECT_EQ(list.Document()["future"], "kept");
  EXPECT_EQ(list.Document()["profilelist"][3]["color"], 3);

  // After removing entry 0, the renamed entry 3 becomes entry 2. RemoveAt(60) is refused because
  // the list has 49 entries, and Append returns the new last index, 49.
  list.SetNameAt(3, "renamed");
  EXPECT_TRUE(list.RemoveAt(0));
  EXPECT_FALSE(list.RemoveAt(60));
  EXPECT_EQ(list.Append("new", "idnew"), 49);
  EXPECT_EQ(list.NameAt(2), "renamed");
  EXPECT_EQ(list.IndexOfId("idnew"), 49);
  // An appended entry also gets profileislink 0 and profilelinkmame "" (spelled as stored).
  EXPECT_EQ(list.Document()["profilelist"][49]["profileislink"], 0);
  EXPECT_EQ(list.Document()["profilelist"][49]["profilelinkmame"], "");
  // Out-of-range and negative indices give empty text.
  EXPECT_EQ(list.NameAt(50), "");
  EXPECT_EQ(list.IdAt(-1), "");
}

// ---- The folder --------------------------------------------------------------------------------

class ProfileStoreTest : public ::testing::Test {
 protected:
  // Each test works in a fresh temporary folder. folder ends with a slash for building paths,
  // while the store is given the folder without one.
  void SetUp() override {
    char pattern[] = "/tmp/korvalen-store-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root = pattern;
    folder = root + "/keyboard/";
    fs::create_directories(folder);
    // A fixed clock makes the generated identifiers predictable; IdAt computes the one the store
    // makes at a given offset.
    clock = std::chrono::system_clock::from_time_t(1700000000);
    store.SetFolder(root + "/keyboard");
    store.SetClock([this] { return clock; });
  }
  void TearDown() override {
    // The memory backends are locals of each test, so the global backend is cleared before they go
    // out of scope.
    SetFileBackend(nullptr);
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  void WriteText(const std::string& name, const std::string& text) {
    // Binary mode writes the text bytes unchanged, so read-back comparisons are exact.
    std::ofstream(folder + name, std::ios::binary) << text;
  }
  std::string ReadText(const std::string& path) { return testing::ReadFileText(path); }
  // A profile file as the program writes it.
  void WriteProfile(const std::string& id, const std::string& name, int mode = 0) {
    // Written through SaveJsonFile as <id>.Json, with a name, an identifier and one device value
    // to check later.
    Json::Value file;
    file["profilename"] = name;
    file["profileUUID"] = id;
    file["Device"][0]["LightInfo"]["SelectItem"] = mode;
    ASSERT_EQ(SaveJsonFile(folder + id + ".Json", file), 0);
  }
  Json::Value List() { return LoadJsonFile(folder + "ProfileList.ini"); }
  std::vector<std::string> ListNames() {
    std::vector<std::string> names;
    const Json::Value list = List();
    for (const Json::Value& e : list["profilelist"]) names.push_back(e["profilename"].asString());
    return names;
  }
  std::string IdAt(int ms) {
    return FormatProfileId(LocalProfileTime(clock + std::chrono::milliseconds(ms)));
  }

  std::string root;
  std::string folder;
  std::chrono::system_clock::time_point clock;
  CProfileStore store;
  DebugLogCapture log;
};

// The folder is removed first, so Open must create it as well as the list and the first profile.
// The profile is named profile1, and its identifier comes from the clock at offset 0.
TEST_F(ProfileStoreTest, FirstOpenMakesProfile1WithItsFile) {
  fs::remove_all(folder);
  ProfileOpenReport report;
  ProfileResult opened = store.Open(&report);
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(opened.index, 0);
  EXPECT_TRUE(report.created);
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"profile1"}));
  Json::Value file = LoadJsonFile(folder + IdAt(0) + ".Json");
  EXPECT_EQ(file["profilename"], "profile1");
  EXPECT_EQ(file["profileUUID"], IdAt(0));
  EXPECT_EQ(store.FilePathAt(0), folder + IdAt(0) + ".Json");
  // Indices past the list give an empty path.
  EXPECT_EQ(store.FilePathAt(1), "");

  CProfileStore none;
  // A store without a folder refuses to open.
  EXPECT_EQ(none.Open().error, ProfileError::NoFolder);
}

// A profile file that cannot be written is never listed: a list naming a missing file is what
// a kill between the two writes used to leave.
TEST_F(ProfileStoreTest, TheFirstProfileIsListedOnlyOnceItsFileIsWritten) {
  // A backend in memory lets a single path fail. The first profile's file cannot be written, so
  // the list is not written either, though the store still holds profile1 in memory.
  MemoryFileBackend memory;
  SetFileBackend(&memory);
  memory.FailWrites(folder + IdAt(0) + ".Json", ENOSPC);
  ASSERT_TRUE(store.Open().ok());
  EXPECT_EQ(memory.KindOf(folder + "ProfileList.ini"), FileKind::Missing);
  EXPECT_EQ(store.List().Names(), (std::vector<std::string>{"profile1"}));

  // Error 0 clears the failure for that path.
  memory.FailWrites(folder + IdAt(0) + ".Json", 0);
  // Selecting writes the missing file first and then the list naming it.
  ASSERT_TRUE(store.Select(0).ok());
  EXPECT_EQ(memory.KindOf(folder + IdAt(0) + ".Json"), FileKind::Regular);
  EXPECT_EQ(LoadJsonFile(folder + "ProfileList.ini")["profilelist"][0]["profileUUID"], IdAt(0));
}

// Each case starts with two valid profile files and two that must never be listed.
TEST_F(ProfileStoreTest, DamagedListsAreKeptAsideAndTheirProfilesListedAgain) {
  struct Case {
    const char* name;
    std::string list;
    std::vector<std::string> names;  // after opening
    int selected;
    // The name of the copy the damaged list is kept under: .bak for a list that parsed and was
    // cleaned, .corrupt for one that did not parse, and none when there was no list.
    const char* keptAs;  // the original's copy
  };
  // Dropped entries whose files still exist are listed again under the name in their file
  // ("Games"). An entry that survives cleaning keeps its listed name: "Night" stays "Night"
  // although its file says "Games".
  const Case cases[] = {
      {"a name that is a number",
       R"({"profilelist": [{"profilename": "Work", "profileUUID": "w"},
           {"profilename": 7, "profileUUID": "g"}], "profileselect": 0})",
       {"Work", "Games"},
       0,
       "ProfileList.ini.bak"},
      {"a name that is an object",
       R"({"profilelist": [{"profilename": {"n": 1}, "profileUUID": "g"},
           {"profilename": "Work", "profileUUID": "w"}], "profileselect": 1})",
       {"Work", "Games"},
       0,
       "ProfileList.ini.bak"},
      {"the list written as an object",
       R"({"profilelist": {"profilename": "Games", "profileUUID": "g"}})",
       {"Games", "Work"},
       0,
       "ProfileList.ini.bak"},
      {"a duplicated identifier",
       R"({"profilelist": [{"profilename": "Work", "profileUUID": "w"},
           {"profilename": "Games", "profileUUID": "w"},
           {"profilename": "Night", "profileUUID": "g"}], "profileselect": 2})",
       {"Work", "Night"},
       1,
       "ProfileList.ini.bak"},
      {"a list that does not parse",
       R"({"profilelist": [)",
       {"Games", "Work"},
       0,
       "ProfileList.ini.corrupt"},
      {"no list at all", "", {"Games", "Work"}, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    WriteProfile("w", "Work");
    WriteProfile("g", "Games");
    // Neither a profile nor safely named: never listed.
    WriteText("other.Json", R"({"something": "else"})");
    WriteText("bad name.Json", R"({"profileUUID": "bad name"})");
    if (!c.list.empty()) WriteText("ProfileList.ini", c.list);
    CProfileStore opened;
    opened.SetFolder(folder);
    ProfileOpenReport report;
    ProfileResult result = opened.Open(&report);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(ListNames(), c.names);
    EXPECT_EQ(opened.List().Names(), c.names);
    EXPECT_EQ(result.index, c.selected);
    EXPECT_EQ(List()["profileselect"], c.selected);
    // Profiles already existed, so nothing counts as created.
    EXPECT_FALSE(report.created);
    if (c.keptAs) {
      EXPECT_EQ(ReadText(folder + c.keptAs), c.list);
    }
    // Every listed entry, whether kept or relisted, has its file on disk.
    for (int i = 0; i < opened.List().Count(); ++i)
      EXPECT_TRUE(fs::exists(opened.FilePathAt(i))) << i;
  }
}

// A hundred valid entries with files: the first 50 are kept, the rest are cut, and because the
// list is full no file is listed again.
TEST_F(ProfileStoreTest, AFullListIsCutAtTheLimitAndTheOriginalKept) {
  Json::Value list;
  for (int i = 0; i < 100; ++i) {
    std::string id = "id" + std::to_string(i);
    list["profilelist"][i]["profilename"] = "p" + std::to_string(i);
    list["profilelist"][i]["profileUUID"] = id;
    WriteProfile(id, "p" + std::to_string(i));
  }
  list["profileselect"] = 7;
  ASSERT_EQ(SaveJsonFile(folder + "ProfileList.ini", list), 0);
  const std::string original = ReadText(folder + "ProfileList.ini");
  ProfileOpenReport report;
  ProfileResult opened = store.Open(&report);
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(store.List().Count(), 50);
  EXPECT_EQ(report.cleaning.cut, 50);
  EXPECT_EQ(report.relisted, 0) << "a full list takes no more";
  // Selection 7 is inside the kept part and stays 7.
  EXPECT_EQ(opened.index, 7);
  EXPECT_EQ(ReadText(folder + "ProfileList.ini.bak"), original);
  EXPECT_EQ(List()["profilelist"].size(), 50u);
  // The log records that the entries past the limit were not read.
  EXPECT_TRUE(log.Contains("后面的 50 个未读取"));
}

// Lists that are too large or are not regular files are not parsed at all; they are moved to
// .corrupt, and the profile files are listed again.
TEST_F(ProfileStoreTest, OversizedAndSpecialListsAreNotReadButKeptAside) {
  WriteProfile("w", "Work");
  struct Case {
    const char* name;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"larger than the limit",
       [&] {
         // The padding alone is kMaxListBytes, so the file is surely over the limit.
         WriteText("ProfileList.ini", R"({"profilelist": [], "pad": ")" +
                                          std::string(CProfileStore::kMaxListBytes, 'x') + "\"}");
       }},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo((folder + "ProfileList.ini").c_str(), 0600), 0); }},
      {"a folder", [&] { fs::create_directory(folder + "ProfileList.ini"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case moves its list aside, so the previous case's leftovers are cleared first.
    fs::remove_all(folder + "ProfileList.ini");
    fs::remove_all(folder + "ProfileList.ini.corrupt");
    c.make();
    CProfileStore opened;
    opened.SetFolder(folder);
    ProfileOpenReport report;
    ASSERT_TRUE(opened.Open(&report).ok());
    EXPECT_TRUE(report.listUnusable);
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"Work"}));
    // symlink_status checks that the entry exists whatever its kind, FIFO or folder, without
    // opening it.
    EXPECT_TRUE(fs::exists(fs::symlink_status(folder + "ProfileList.ini.corrupt")));
  }
}

TEST_F(ProfileStoreTest, OpeningRemovesTemporaryFilesOfDeadWritersOnly) {
  // A process that has ended: its pid names no process any more.
  pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  // Three temporary names: one of a dead writer, one of this process, and one of a dead pid whose
  // file is locked.
  const std::string dead = TempFileNameFor("ProfileList.ini", gone, 3);
  const std::string mine = TempFileNameFor("ProfileList.ini", ::getpid(), 4);
  const std::string locked = TempFileNameFor("x.Json", gone, 5);
  for (const std::string& name : {dead, mine, locked}) WriteText(name, "{ half");
  // A name outside the temporary pattern, which opening must ignore.
  WriteText(".notes.tmp-x", "someone else's");
  // A writer in another pid namespace looks dead by its pid but holds its lock.
  int fd = ::open((folder + locked).c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  pid_t holder = ::fork();
  if (holder == 0) {
    ::flock(fd, LOCK_EX);
    ::pause();
    ::_exit(0);
  }
  ::close(fd);
  // Until the holder has its lock, the file would look stale.
  for (int i = 0; i < 2000; ++i) {
    // Polls for up to about two seconds: a non-blocking lock that fails means the child holds the
    // lock. A probe that succeeds took the lock itself and must release it.
    int probe = ::open((folder + locked).c_str(), O_RDONLY);
    bool held = ::flock(probe, LOCK_EX | LOCK_NB) != 0;
    if (!held) ::flock(probe, LOCK_UN);
    ::close(probe);
    if (held) break;
    ::usleep(1000);
  }
  ProfileOpenReport report;
  // Opening runs while the lock is held; the holder is killed only afterwards.
  ASSERT_TRUE(store.Open(&report).ok());
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  // Only the dead writer's unlocked file is stale.
  EXPECT_EQ(report.staleTempFiles, 1);
  EXPECT_FALSE(fs::exists(folder + dead));
  EXPECT_TRUE(fs::exists(folder + mine)) << "a save of this process may be under way";
  EXPECT_TRUE(fs::exists(folder + locked)) << "its writer holds the lock";
  EXPECT_TRUE(fs::exists(folder + ".notes.tmp-x"));
}

TEST_F(ProfileStoreTest, SelectCompletesTheFileFromTheEntry) {
  // Three entries: one file without name or identifier, one missing file, and one that does not
  // parse.
  WriteText("ProfileList.ini", R"({"profilelist": [
      {"profilename": "Bare", "profileUUID": "bare"}, {"profilename": "Gone", "profileUUID": "gone"},
      {"profilename": "Broken", "profileUUID": "broken"}], "profileselect": 0})");
  WriteText("bare.Json", R"({"Device": [{"LightInfo": {"SelectItem": 4}}]})");
  WriteText("broken.Json", "{ nope");
  ASSERT_TRUE(store.Open().ok());
  // Selecting adds the entry's name and identifier to the bare file and keeps its other content.
  ASSERT_TRUE(store.Select(0).ok());
  Json::Value bare = LoadJsonFile(folder + "bare.Json");
  EXPECT_EQ(bare["profilename"], "Bare");
  EXPECT_EQ(bare["profileUUID"], "bare");
  EXPECT_EQ(bare["Device"][0]["LightInfo"]["SelectItem"], 4);
  // A missing file is created from the entry.
  ASSERT_TRUE(store.Select(1).ok());
  EXPECT_EQ(LoadJsonFile(folder + "gone.Json")["profilename"], "Gone");
  ASSERT_TRUE(store.Select(2).ok());
  // An unparsable file is neither rewritten nor refused.
  EXPECT_EQ(ReadText(folder + "broken.Json"), "{ nope") << "left to the device's load";
  EXPECT_EQ(List()["profileselect"], 2);
  // One past the end of the list is refused.
  EXPECT_EQ(store.Select(3).error, ProfileError::NoSuchProfile);
}

TEST_F(ProfileStoreTest, AnUnchangedSelectionIsNotWrittenAgain) {
  ASSERT_TRUE(store.Open().ok());
  // A second name for the list as written: a replaced list no longer shares it.
  ASSERT_EQ(::link((folder + "ProfileList.ini").c_str(), (root + "/witness").c_str()), 0);
  ASSERT_TRUE(store.Select(0).ok());
  struct stat list {
  }, witness{};
  ASSERT_EQ(::stat((folder + "ProfileList.ini").c_str(), &list), 0);
  ASSERT_EQ(::stat((root + "/witness").c_str(), &witness), 0);
  // The same inode shows the list was not rewritten for an unchanged selection.
  EXPECT_EQ(list.st_ino, witness.st_ino);
  // Gone behind the store's back: written again.
  fs::remove(folder + "ProfileList.ini");
  // With the list gone, the same selection writes it again.
  ASSERT_TRUE(store.Select(0).ok());
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"profile1"}));
}

TEST_F(ProfileStoreTest, OperationsNameSelectAndRefuseLikeTheList) {
  ASSERT_TRUE(store.Open().ok());
  // Add appends profile2 and selects it.
  ProfileResult added = store.Add();
  ASSERT_TRUE(added.ok());
  EXPECT_EQ(added.index, 1);
  EXPECT_EQ(store.List().Selected(), 1);
  // The copy is named after its source with " copy" appended.
  ASSERT_TRUE(store.Copy(1).ok());
  EXPECT_EQ(store.List().Names(),
            (std::vector<std::string>{"profile1", "profile2", "profile2 copy"}));
  EXPECT_EQ(store.List().Selected(), 1) << "a copy does not take the selection";
  // The name check ignores case, so "PROFILE2" clashes with profile2; blank names made only of
  // whitespace are refused.
  EXPECT_EQ(store.Rename(0, "PROFILE2").error, ProfileError::NameTaken);
  EXPECT_EQ(store.Rename(0, " \t").error, ProfileError::NameBlank);
  EXPECT_TRUE(store.Rename(0, "Ünïcode 配置").ok());
  EXPECT_EQ(LoadJsonFile(store.FilePathAt(0))["profilename"], "Ünïcode 配置");
  ProfileResult deleted = store.Delete(2);
  ASSERT_TRUE(deleted.ok());
  // After the copy at index 2 is deleted, the result index is 1.
  EXPECT_EQ(deleted.index, 1);
  EXPECT_EQ(store.Delete(5).error, ProfileError::NoSuchProfile);
  ASSERT_TRUE(store.Delete(0).ok());
  // The last remaining profile cannot be deleted.
  EXPECT_EQ(store.Delete(0).error, ProfileError::LastProfile);
  EXPECT_EQ(store.Copy(-1).error, ProfileError::NoSuchProfile);
  EXPECT_EQ(store.Export(0, "").error, ProfileError::NoSuchProfile);
  // A missing defaults file refuses Reset.
  EXPECT_EQ(store.Reset(0, root + "/none.Json").error, ProfileError::NoDefaults);

  while (store.List().Count() < CProfileStore::kMaxProfiles) ASSERT_TRUE(store.Add().ok());
  // At the limit, Add, Copy and Import are refused, while Export still works.
  EXPECT_EQ(store.Add().error, ProfileError::LimitReached);
  EXPECT_EQ(store.Copy(0).error, ProfileError::LimitReached);
  ASSERT_TRUE(store.Export(0, root + "/x.json").ok());
  EXPECT_EQ(store.Import(root + "/x.json").error, ProfileError::LimitReached);
}

TEST_F(ProfileStoreTest, ImportRefusesWhatIsNotAProfile) {
  ASSERT_TRUE(store.Open().ok());
  ::mkfifo((root + "/fifo.json").c_str(), 0600);
  // The padding alone is kMaxImportBytes, so the file exceeds the import limit.
  std::ofstream(root + "/big.json") << R"({"profilename":"a","profileUUID":"b","pad":")"
                                    << std::string(CProfileStore::kMaxImportBytes, 'x') << "\"}";
  // A FIFO, an oversized file, a folder and a missing path are each refused as not a profile, and
  // nothing is added.
  for (const std::string& path : {root + "/fifo.json", root + "/big.json", root, root + "/none"})
    EXPECT_EQ(store.Import(path).error, ProfileError::NotAProfile) << path;
  EXPECT_EQ(store.List().Count(), 1);
}

// Whatever a profile file holds, its export names it and imports again.
TEST_F(ProfileStoreTest, ExportsAreImportable) {
  // Neither file carries a name or identifier, and one does not parse; each export must still
  // contain the listed name and identifier.
  WriteText("ProfileList.ini", R"({"profilelist": [
      {"profilename": "Bare", "profileUUID": "bare"}, {"profilename": "Broken", "profileUUID": "broken"}]})");
  WriteText("bare.Json", R"({"Device": [{"LightInfo": {"SelectItem": 4}}]})");
  WriteText("broken.Json", "{ nope");
  ASSERT_TRUE(store.Open().ok());
  for (int i = 0; i < 2; ++i) {
    const std::string out = root + "/out" + std::to_string(i) + ".json";
    ASSERT_TRUE(store.Export(i, out).ok());
    Json::Value exported = LoadJsonFile(out);
    EXPECT_EQ(exported["profilename"], store.List().NameAt(i));
    EXPECT_EQ(exported["profileUUID"], store.List().IdAt(i));
    // An import is named after the exported file ("out0"), not after the name inside it.
    ProfileResult imported = store.Import(out);
    ASSERT_TRUE(imported.ok()) << i;
    EXPECT_EQ(store.List().NameAt(imported.index), "out" + std::to_string(i));
  }
  // The first import, at index 2, keeps the exported device content.
  EXPECT_EQ(LoadJsonFile(store.FilePathAt(2))["Device"][0]["LightInfo"]["SelectItem"], 4);
  // A write into a missing folder reports WriteFailed and keeps the system error, ENOENT.
  ProfileResult failed = store.Export(0, root + "/no/such/folder/out.json");
  EXPECT_EQ(failed.error, ProfileError::WriteFailed);
  EXPECT_EQ(failed.osError, ENOENT);
}

// A write that fails leaves the list and the files as they were.
TEST_F(ProfileStoreTest, FailedWritesChangeNothing) {
  // After Open and Add, the folder holds the list and two profile files, three entries in all.
  MemoryFileBackend memory;
  SetFileBackend(&memory);
  ASSERT_TRUE(store.Open().ok());
  ASSERT_TRUE(store.Add().ok());
  const std::string listPath = folder + "ProfileList.ini";
  const std::string listBefore = memory.Read(listPath, 1 << 20).bytes;
  const std::string first = store.FilePathAt(0);
  const std::string fileBefore = memory.Read(first, 1 << 20).bytes;
  // Every list write now fails, so each operation below must leave the list, the files and the
  // in-memory names unchanged.
  memory.FailWrites(listPath, ENOSPC);

  struct Case {
    const char* name;
    std::function<ProfileResult()> run;
  };
  const Case cases[] = {
      {"add", [&] { return store.Add(); }},
      {"copy", [&] { return store.Copy(0); }},
      {"delete", [&] { return store.Delete(1); }},
      {"rename", [&] { return store.Rename(0, "new name"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProfileResult result = c.run();
    EXPECT_EQ(result.error, ProfileError::WriteFailed);
    EXPECT_EQ(result.osError, ENOSPC);
    EXPECT_EQ(memory.Read(listPath, 1 << 20).bytes, listBefore);
    EXPECT_EQ(memory.Read(first, 1 << 20).bytes, fileBefore);
    // No profile file is left behind by an Add or Copy whose list write failed.
    EXPECT_EQ(memory.List(folder).size(), 3u) << "no file left of a profile that was not listed";
    EXPECT_EQ(store.List().Names(), (std::vector<std::string>{"profile1", "profile2"}));
  }
  memory.FailWrites(listPath, 0);
  // Now the list can be written but the first profile's file cannot: Rename and Reset fail on that
  // file and leave the list unchanged.
  memory.FailWrites(first, EIO);
  // The defaults file is written straight into the memory backend so that Reset gets past its
  // defaults check.
  ASSERT_EQ(memory.WriteAtomically(folder + "defaults", R"({"Device": [{}]})"), 0);
  EXPECT_EQ(store.Rename(0, "new name").error, ProfileError::WriteFailed);
  EXPECT_EQ(store.Reset(0, folder + "defaults").error, ProfileError::WriteFailed);
  EXPECT_EQ(memory.Read(listPath, 1 << 20).bytes, listBefore);
}

}  // namespace
}  // namespace korvalen
