// The profile document: loading with completion from the default profile, saving a section
// without losing the rest of the file, failed saves, unparsable files, the file format, the
// second document and the light configuration list with its effect files.

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "common/FileUtils.h"
#include "profile/BasicProfiledata.h"
#include "profile/KeyboardProfiledata.h"
#include "profile/ProfileFiles.h"
#include "test_profile_fixture.h"

namespace korvalen {
namespace {

// Every test starts from a keyboard default profile whose section has light mode 3 and two keys,
// and a user profile path with no file yet. defaultSection is what a completed profile must hold.
class ProfileDocumentTest : public testing::ProfileFixture {
 protected:
  void SetUp() override {
    ProfileFixture::SetUp();
    defaultSection = Parse(R"({
      "LightInfo": {"SelectItem": 3, "Light": 4, "Speed": 2, "Fx": 1, "MultiColor": 0,
                    "Red": 255, "Green": 0, "Blue": 0},
      "LightList": [],
      "KeyList": [{"Assignment": 2097193, "DefaultAssignment": 2097193},
                  {"Assignment": 2097210, "DefaultAssignment": 2097210}]
    })");
    WriteJson(DefaultPath("keyboard"), ProfileWith(defaultSection, "default", "keyboard"));
    profile.SetDefaultProfilePath(DefaultPath("keyboard"));
    path = UserPath("2024_03_05_14_07_09_042.Json");
    profile.SetProfilePath(path);
  }

  CBasicProfiledata profile;
  Json::Value defaultSection;
  std::string path;
};

TEST_F(ProfileDocumentTest, ProfileWithoutDeviceIsCompletedFromTheDefaultOnce) {
  WriteJson(path, ProfileWith(Json::Value(), "profile1"));

  // The load returns the default section and writes it into the file once. It keeps the profile's
  // name and stores an identifier equal to the file name's stem.
  EXPECT_EQ(profile.LoadDocument(path), defaultSection);
  Json::Value stored = ReadJson(path);
  EXPECT_EQ(stored["profilename"], "profile1");
  EXPECT_EQ(stored["profileUUID"], "2024_03_05_14_07_09_042");
  // Device becomes an array whose only element is the default section.
  EXPECT_EQ(stored["Device"], Parse("[" + defaultSection.toStyledString() + "]"));

  // The second load reads what is stored, not the default.
  stored["Device"][0]["LightInfo"]["SelectItem"] = 9;
  WriteJson(path, stored);
  profile.LoadDocument(path);
  // SelectItem in LightInfo is what GetLightInfo reports as mode.
  EXPECT_EQ(profile.GetLightInfo().mode, 9);
  // A profile that already holds its section is not rewritten by the load.
  EXPECT_EQ(ReadJson(path), stored);
}

TEST_F(ProfileDocumentTest, FirstRunWritesTheDefaultSectionIntoANewFile) {
  ASSERT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(profile.LoadDocument(path), defaultSection);
  EXPECT_EQ(ReadJson(path)["Device"][0], defaultSection);
  EXPECT_EQ(profile.GetKeyList().size(), 2u);
}

TEST_F(ProfileDocumentTest, WithoutAnyFileEverySectionReadsItsDefaults) {
  std::filesystem::remove(DefaultPath("keyboard"));
  EXPECT_TRUE(profile.LoadDocument(path).isNull());
  // Nothing to complete the file with, so nothing is written.
  EXPECT_FALSE(std::filesystem::exists(path));
  // Each getter falls back to a default-constructed value or an empty list.
  EXPECT_EQ(profile.GetLightInfo(), LightSetting{});
  EXPECT_EQ(profile.GetAudioLightInfo(), AudioLightSetting{});
  EXPECT_TRUE(profile.GetKeyList().empty());
  EXPECT_TRUE(profile.GetLightList().empty());

  // The user's changes still reach the disk.
  profile.SetLightInfo(LightSetting{.mode = 2});
  // Save creates the file from the in-memory changes alone, and a fresh object reads mode 2 back.
  ASSERT_TRUE(profile.Save());
  CBasicProfiledata again;
  again.LoadDocument(path);
  EXPECT_EQ(again.GetLightInfo().mode, 2);
}

// Contents that are no profile: each is kept aside before the completed file replaces it.
const struct {
  const char* name;
  // Each text is a whole file's content; the binary one is built with an explicit length of 11 so
  // its NUL bytes stay in the string.
  std::string text;
} kUnusableFiles[] = {
    {"truncated", R"({"profilename": "p1", "Device": [{"LightInfo": {"SelectItem": 3)"},
    {"binary", std::string("\x00\x01\xFF\xFEprofile", 11)},
    {"nested too deep", std::string(5000, '[') + std::string(5000, ']')},
    {"array at the top", "[1, 2, 3]"},
    {"text at the top", "\"profile\""},
};

// For each content the load returns the default section and logs both that the file cannot be read
// and where it was kept. It moves the bytes unchanged to the .corrupt name and writes the
// completed profile in place.
TEST_F(ProfileDocumentTest, UnparsableProfileIsKeptAsideAndReplacedByTheDefault) {
  for (const auto& c : kUnusableFiles) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path);
    std::filesystem::remove(path + ".corrupt");
    WriteText(path, c.text);
    // The log is cleared so each case's messages are checked alone.
    log.Clear();

    EXPECT_EQ(profile.LoadDocument(path), defaultSection);
    EXPECT_EQ(profile.GetLightInfo().mode, 3);
    EXPECT_TRUE(log.Contains("profile file " + path + " cannot be read"));
    EXPECT_TRUE(log.Contains("kept aside as " + path + ".corrupt"));
    EXPECT_EQ(ReadText(path + ".corrupt"), c.text);
    EXPECT_EQ(ReadJson(path)["Device"][0], defaultSection);
  }
}

// What a start reads is capped and never blocks: a FIFO, a folder or a file far larger than any
// profile is not read, but kept aside like an unparsable one while the defaults take its place.
TEST_F(ProfileDocumentTest, SpecialAndOversizedProfilesAreKeptAsideUnread) {
  // The oversized profile is valid JSON asking for mode 7, so a load returning the default
  // section, with mode 3, shows it was never read.
  Json::Value huge = ProfileWith(defaultSection);
  huge["Device"][0]["LightInfo"]["SelectItem"] = 7;
  huge["pad"] = std::string(kMaxProfileFileBytes, 'x');
  // Opening a FIFO for reading blocks until a writer appears, so a load that opened it would hang;
  // an ASSERT inside a lambda ends only that lambda.
  const struct {
    const char* name;
    std::function<void()> make;
  } cases[] = {
      {"FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
      {"folder", [&] { std::filesystem::create_directory(path); }},
      {"larger than the limit", [&] { WriteJson(path, huge); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    // remove_all is used because the previous case may have left a folder or a FIFO at either
    // name.
    std::filesystem::remove_all(path, ec);
    std::filesystem::remove_all(path + ".corrupt", ec);
    c.make();
    // The load runs in a child process, so a hang or crash there ends only the child. _exit
    // returns the result without running exit-time cleanup inherited from the parent.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::alarm(20);  // a read that blocks fails the case instead of hanging the suite
      ::_exit(profile.LoadDocument(path) == defaultSection ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "hung or read it";
    // symlink_status checks the kept-aside entry itself, whatever its type, without following a
    // link.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path + ".corrupt")));
    // The child's rewrite is on disk, so the parent finds the completed profile at the original
    // path.
    EXPECT_EQ(ReadJson(path)["Device"][0], defaultSection);
  }
}

// With a .corrupt copy already present, the new broken text goes to a name with a time stamp
// inserted, and the first copy keeps its content.
TEST_F(ProfileDocumentTest, AnEarlierCorruptCopyIsNeverOverwritten) {
  WriteText(path + ".corrupt", "first");
  WriteText(path, "second {");
  profile.LoadDocument(path);

  EXPECT_EQ(ReadText(path + ".corrupt"), "first");
  std::vector<std::string> kept;
  for (const std::string& name : FilesIn(userFolder)) {
    // Collects only the kept copies other than the earlier one.
    if (name != "2024_03_05_14_07_09_042.Json.corrupt" && name.ends_with(".corrupt")) {
      kept.push_back(name);
    }
  }
  ASSERT_EQ(kept.size(), 1u);
  // <file>.<YYYY_MM_DD_hh_mm_ss_mmm>.corrupt
  EXPECT_TRUE(kept[0].starts_with("2024_03_05_14_07_09_042.Json.2")) << kept[0];
  EXPECT_EQ(ReadText(userFolder + kept[0]), "second {");
}

// Without a default there is nothing to write, so the broken file is neither moved nor replaced
// and the getters give defaults.
TEST_F(ProfileDocumentTest, UnparsableProfileStaysWhenThereIsNothingToReplaceItWith) {
  std::filesystem::remove(DefaultPath("keyboard"));
  WriteText(path, "{ broken");
  EXPECT_TRUE(profile.LoadDocument(path).isNull());
  EXPECT_EQ(profile.GetLightInfo(), LightSetting{});
  EXPECT_EQ(ReadText(path), "{ broken");
  EXPECT_FALSE(std::filesystem::exists(path + ".corrupt"));
}

// The file is made unparsable after the load. Save, SaveSection and WriteDocument each still move
// it aside first and then write the default section.
TEST_F(ProfileDocumentTest, EveryWriteKeepsAnUnparsableFileAside) {
  profile.LoadDocument(path);
  const struct {
    const char* name;
    std::function<bool()> write;
  } writes[] = {
      {"Save", [&] { return profile.Save(); }},
      {"SaveSection", [&] { return profile.SaveSection(defaultSection, path); }},
      {"WriteDocument", [&] { return profile.WriteDocument(ProfileWith(defaultSection), path); }},
  };
  for (const auto& w : writes) {
    SCOPED_TRACE(w.name);
    std::filesystem::remove(path + ".corrupt");
    WriteText(path, "{\"Device\": [");
    ASSERT_TRUE(w.write());
    EXPECT_EQ(ReadText(path + ".corrupt"), "{\"Device\": [");
    EXPECT_EQ(ReadJson(path)["Device"][0], defaultSection);
  }
}

// Empty, whitespace-only and null contents count as no profile: they are completed in place with
// nothing kept aside.
TEST_F(ProfileDocumentTest, EmptyFilesAreCompletedWithoutKeepingThemAside) {
  for (const char* text : {"", "  \r\n\t", "null"}) {
    SCOPED_TRACE(::testing::PrintToString(text));
    WriteText(path, text);
    EXPECT_EQ(profile.LoadDocument(path), defaultSection);
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt"));
  }
}

// With the folder not writable the broken file cannot be renamed, so the load must not replace it
// and Save must fail. The lambda's bits report failures, 1 when Save succeeded and 2 when the log
// lacks the message, so 0 means both held. WithoutRoot is used because permission bits do not
// restrain root.
TEST_F(ProfileDocumentTest, UnparsableFileThatCannotBeMovedIsNotOverwritten) {
  WriteText(path, "{ broken");
  const int failed = WithoutRoot([&] {
    std::filesystem::permissions(userFolder, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    profile.LoadDocument(path);
    return (profile.Save() ? 1 : 0) | (log.Contains("cannot be kept aside") ? 0 : 2);
  });
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(ReadText(path), "{ broken");
  EXPECT_FALSE(std::filesystem::exists(path + ".corrupt"));
}

// The profile works on Device element 1 of three, in a file that also holds a member outside
// Device and a non-ASCII name.
TEST_F(ProfileDocumentTest, SaveSectionKeepsTheRestOfTheFile) {
  Json::Value doc = ProfileWith(Parse(R"({"LightInfo": {"SelectItem": 1}})"), "名字");
  doc["Device"].append(Parse(R"({"LightInfo": {"SelectItem": 2}})"));
  doc["Device"].append(Parse(R"({"LightInfo": {"SelectItem": 3}})"));
  doc["Extra"] = "kept";
  WriteJson(path, doc);

  profile.SetDeviceIndex(1);
  profile.LoadDocument(path);
  EXPECT_EQ(profile.GetLightInfo().mode, 2);

  // Another writer adds an element after the load; the save re-reads and keeps it.
  doc["Device"].append(Parse(R"({"LightInfo": {"SelectItem": 4}})"));
  WriteJson(path, doc);

  profile.SetLightInfo(LightSetting{.mode = 7});
  ASSERT_TRUE(profile.Save());
  // Only element 1 is replaced by the in-memory section. The fourth element added after the load,
  // the other elements, Extra and the name stay as the file now holds them.
  Json::Value expected = doc;
  expected["Device"][1] = profile.GetRoot();
  EXPECT_EQ(ReadJson(path), expected);
  EXPECT_EQ(ReadJson(path)["Device"][1]["LightInfo"]["SelectItem"], 7);
}

TEST_F(ProfileDocumentTest, SettersChangeNothingOnDiskUntilSave) {
  profile.LoadDocument(path);
  const std::string before = ReadText(path);
  profile.SetLightInfo(LightSetting{.mode = 6});
  profile.SetKeyList({});
  profile.SetAudioLightInfo(AudioLightSetting{.audioMode = 2});
  EXPECT_EQ(ReadText(path), before);
  ASSERT_TRUE(profile.Save());
  EXPECT_NE(ReadText(path), before);
}

// The file-size limit makes the write fail part-way; the old file must survive whole.
TEST_F(ProfileDocumentTest, FailedSaveReportsFailureAndLeavesTheOldFile) {
  profile.LoadDocument(path);
  const std::string before = ReadText(path);
  // 2000 key records make the styled file far larger than the 4096-byte limit set below.
  std::vector<KeyAssignmentRecord> keys(2000);
  profile.SetKeyList(keys);

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with an error instead of ending the
  // process.
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  limited.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  // Only this save runs under the limit; the old limit and handler are put back right after it, so
  // later writes in the suite are not capped.
  const bool saved_ok = profile.Save();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(saved_ok);
  EXPECT_EQ(ReadText(path), before);
  // Afterwards the folder holds only the profile file, so the failed save leaves no partial file
  // behind.
  EXPECT_EQ(FilesIn(userFolder), std::vector<std::string>{"2024_03_05_14_07_09_042.Json"});
}

TEST_F(ProfileDocumentTest, SaveIntoAReadOnlyFolderFails) {
  profile.LoadDocument(path);
  const std::string before = ReadText(path);
  profile.SetLightInfo(LightSetting{.mode = 5});
  const int failed = WithoutRoot([&] {
    // Only the folder loses its write permission; the file itself stays writable, yet the save
    // must fail and leave it unchanged.
    std::filesystem::permissions(userFolder, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    return profile.Save() ? 1 : 0;
  });
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(ReadText(path), before);
}

// A fresh object has no profile path, and an empty path is refused by every write.
TEST_F(ProfileDocumentTest, SaveWithoutAPathFails) {
  CBasicProfiledata unset;
  EXPECT_FALSE(unset.Save());
  EXPECT_FALSE(unset.SaveOther(""));
  EXPECT_FALSE(unset.WriteDocument(Json::Value(), ""));
}

TEST_F(ProfileDocumentTest, FilesAreStyledTextWithOneLineEnd) {
  WriteJson(path, ProfileWith(defaultSection, "配置 1"));
  profile.LoadDocument(path);
  profile.SetLightInfo(LightSetting{.mode = 4, .red = 200});
  ASSERT_TRUE(profile.Save());

  const std::string text = ReadText(path);
  const Json::Value doc = Parse(text);
  EXPECT_EQ(text, StyledJsonText(doc) + "\n");
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(doc["profilename"].asString(), "配置 1");
  // Names are written as UTF-8, so that people can read their files.
  EXPECT_NE(text.find("\"profilename\" : \"配置 1\""), std::string::npos);
}

TEST_F(ProfileDocumentTest, FilesWithWindowsLineEndsOrAByteOrderMarkAreRead) {
  std::string styled = ProfileWith(defaultSection).toStyledString();
  // Rebuilds the styled text with a carriage return before every newline.
  std::string crlf;
  for (char c : styled) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  for (const std::string& text : {crlf, "\xEF\xBB\xBF" + styled}) {
    WriteText(path, text);
    EXPECT_EQ(profile.LoadDocument(path), defaultSection);
    EXPECT_EQ(ReadText(path), text);  // read only, never rewritten
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt"));
  }
}

TEST_F(ProfileDocumentTest, OtherDocumentIsRewrittenWithoutTouchingTheCurrentOne) {
  profile.LoadDocument(path);
  const std::string other = UserPath("2024_03_06_00_00_00_000.Json");
  WriteJson(other, ProfileWith(Json::Value(), "profile2", "2024_03_06_00_00_00_000"));

  // The other document has no Device section, so its load returns the default section for it, as
  // for the main one.
  EXPECT_EQ(profile.LoadOtherDocument(other), defaultSection);
  std::vector<KeyAssignmentRecord> keys = profile.GetOtherKeyList();
  ASSERT_EQ(keys.size(), 2u);
  keys[1].assignment = {1, 0x70, 3, 0};
  keys[1].defaultAssignment = {1, 0x20, 0, 4};  // never written
  profile.SetOtherKeyList(keys);
  ASSERT_TRUE(profile.SaveOther(other));

  const Json::Value stored = ReadJson(other);
  EXPECT_EQ(stored["profilename"], "profile2");
  // SaveOther writes only Assignment: {1, 0x70, 3, 0} is stored as 0x700300, the three fields
  // after the index packed from high byte to low. DefaultAssignment keeps the default file's
  // 2097210.
  EXPECT_EQ(stored["Device"][0]["KeyList"][1]["Assignment"], 0x700300);
  EXPECT_EQ(stored["Device"][0]["KeyList"][1]["DefaultAssignment"], 2097210);
  // The current document's section and its file stay as they were.
  EXPECT_EQ(profile.GetRoot(), defaultSection);
  EXPECT_EQ(ReadJson(path)["Device"][0], defaultSection);
}

TEST_F(ProfileDocumentTest, WriteDocumentWritesTheDocumentUnchanged) {
  const Json::Value doc = Parse(R"({"anything": [1, {"b": null}], "profilename": "x"})");
  ASSERT_TRUE(profile.WriteDocument(doc, path));
  // There is no completion or reshaping here: the text is the document's styled form plus one
  // newline, even for members no profile uses.
  EXPECT_EQ(ReadText(path), doc.toStyledString() + "\n");
}

// The default file is removed so nothing completes these files. Each wrongly shaped section reads
// as defaults, and the setters followed by Save write sections of the right shape that a fresh
// object reads back.
TEST_F(ProfileDocumentTest, WronglyShapedSectionsReadDefaultsAndAreRepairedByTheSetters) {
  const struct {
    const char* name;
    const char* device;
  } cases[] = {
      {"device is an object", R"({"0": {"LightInfo": {"SelectItem": 3}}})"},
      {"section is a number", "[5]"},
      {"members of the wrong type",
       R"([{"LightInfo": [1], "KeyList": {"0": 1}, "LightList": 3, "AudioLightInfo": "x"}])"},
  };
  std::filesystem::remove(DefaultPath("keyboard"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json::Value doc = ProfileWith(Json::Value());
    doc["Device"] = Parse(c.device);
    WriteJson(path, doc);
    CBasicProfiledata p;
    p.LoadDocument(path);
    EXPECT_EQ(p.GetLightInfo(), LightSetting{});
    EXPECT_TRUE(p.GetKeyList().empty());
    EXPECT_TRUE(p.GetLightList().empty());
    EXPECT_EQ(p.GetAudioLightInfo(), AudioLightSetting{});

    p.SetProfilePath(path);
    p.SetLightInfo(LightSetting{.mode = 1});
    p.SetKeyList(std::vector<KeyAssignmentRecord>(1));
    ASSERT_TRUE(p.Save());
    CBasicProfiledata again;
    again.LoadDocument(path);
    EXPECT_EQ(again.GetLightInfo().mode, 1);
    EXPECT_EQ(again.GetKeyList().size(), 1u);
  }
}

TEST_F(ProfileDocumentTest, EmptyPathsAndBadDeviceIndicesAreIgnored) {
  profile.SetProfilePath("");
  profile.SetDefaultProfilePath("");
  EXPECT_EQ(profile.GetProfilePath(), path);
  EXPECT_EQ(profile.GetDefaultProfilePath(), DefaultPath("keyboard"));
  // A negative index, one past kMaxListIndex and a huge value all leave the index at 0, while 2 is
  // accepted.
  for (int32_t index : {-1, CBasicProfiledata::kMaxListIndex + 1, 2000000000}) {
    profile.SetDeviceIndex(index);
    EXPECT_EQ(profile.GetDeviceIndex(), 0);
  }
  profile.SetDeviceIndex(2);
  EXPECT_EQ(profile.GetDeviceIndex(), 2);
}

TEST_F(ProfileDocumentTest, MissingLightInfoReadsTheAllZeroDefault) {
  // A null light list entry reads as the default. An object, and even the number 7, reads with
  // present set to 1, the object also giving its LEDREGMode as mode.
  WriteJson(path, ProfileWith(Parse(R"({"LightList": [null, {"LEDREGMode": 1}, 7]})")));
  profile.LoadDocument(path);
  EXPECT_EQ(profile.GetLightInfo(), LightSetting{});

  const std::vector<LightSetting> list = profile.GetLightList();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], LightSetting{});
  EXPECT_EQ(list[1], (LightSetting{.mode = 1, .present = 1}));
  EXPECT_EQ(list[2], LightSetting{.present = 1});
}

class LightEffectTest : public ProfileDocumentTest {
 protected:
  // Three user lights are listed, the third with an identifier that leads out of the folder.
  // Effect files named by identifier plus .light sit beside the list, with two steps for the
  // second light and one for the first.
  void SetUp() override {
    ProfileDocumentTest::SetUp();
    configPath = UserPath("qermo_light.config");
    WriteJson(configPath, Parse(R"({"LightInfo": [[
        {"LightName": "first", "Guid": "6F1A"},
        {"LightName": "second", "Guid": "9C2B"},
        {"LightName": "escape", "Guid": "../../outside"}]]})"));
    WriteJson(UserPath("9C2B.light"), Parse(R"({"LEDEffectList": [
        {"LEDREGMode": 1, "LEDBrightness": 4, "LEDSpeed": 2, "LEDDirection": 1,
         "LEDMultiColor": 0, "red": 255, "green": 10, "blue": 0, "Time": 1500, "Cyle": 3},
        {"LEDREGMode": 3, "red": 0, "green": 0, "blue": 255, "Time": 500, "Cyle": 1}]})"));
    WriteJson(UserPath("6F1A.light"), Parse(R"({"LEDEffectList": [{"LEDREGMode": 2}]})"));
    profile.LoadDocument(path);
    // The list path is set but the list is not loaded; LoadLightConfig must be called before any
    // effects are found.
    profile.SetLightConfigPath(configPath);
  }

  // Selects a light mode and returns the effect steps it maps to.
  std::vector<LedEffectStep> EffectsForMode(uint8_t mode) {
    profile.SetLightInfo(LightSetting{.mode = mode});
    return profile.GetLedEffectList();
  }

  std::string configPath;
};

TEST_F(LightEffectTest, NothingWithoutAConfigurationList) {
  EXPECT_TRUE(EffectsForMode(1).empty());
}

TEST_F(LightEffectTest, SelectedUserLightGivesItsEffectFileBesideTheList) {
  EXPECT_EQ(profile.LoadLightConfig(configPath), ReadJson(configPath));
  const std::vector<LedEffectStep> steps = EffectsForMode(1);
  ASSERT_EQ(steps.size(), 2u);
  // The fields in order are mode, brightness, speed, direction, multicolour, red, green, blue,
  // time and cycle; the file's key for cycle is Cyle.
  EXPECT_EQ(steps[0], (LedEffectStep{1, 4, 2, 1, 0, 255, 10, 0, 1500, 3}));
  EXPECT_EQ(steps[1], (LedEffectStep{.mode = 3, .blue = 255, .time = 500, .cycle = 1}));
  // Without built-in modes, mode is the zero-based list index: mode 1 is the second light, and
  // mode 0 is the first, with one step.
  EXPECT_EQ(EffectsForMode(0).size(), 1u);
}

TEST_F(LightEffectTest, BuiltInModesPrecedeTheUserLights) {
  profile.LoadLightConfig(configPath);
  // With 10 built-in modes, modes below 10 have no user effect, mode 10 is the first user light
  // and mode 11 the second.
  profile.SetBuiltinModeCount(10);
  EXPECT_TRUE(EffectsForMode(1).empty());
  EXPECT_EQ(EffectsForMode(10).size(), 1u);
  EXPECT_EQ(EffectsForMode(11).size(), 2u);
}

TEST_F(LightEffectTest, MissingOrUnsafeEffectFilesGiveNoSteps) {
  profile.LoadLightConfig(configPath);
  // Mode 2 selects the third light, whose identifier is refused and logged even with an
  // outside.light file present at the fixture root.
  WriteJson(root + "/outside.light", Parse(R"({"LEDEffectList": [{"LEDREGMode": 2}]})"));
  EXPECT_TRUE(EffectsForMode(2).empty());
  EXPECT_TRUE(log.Contains("user light identifier refused: ../../outside"));
  EXPECT_TRUE(EffectsForMode(3).empty());  // no such entry
  // Once the second light's effect file is gone, its mode gives no steps.
  std::filesystem::remove(UserPath("9C2B.light"));
  EXPECT_TRUE(EffectsForMode(1).empty());
}

}  // namespace
}  // namespace korvalen
