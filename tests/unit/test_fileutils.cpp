/*
 * Tests the JSON file helpers against a private temporary folder. SaveJsonFile writes styled text
 * and returns an errno value. LoadJsonFile and ReadJsonText turn missing, oversized, non-regular
 * or unparsable files into an empty or null result plus one log line naming the file. Forked
 * children save under a file-size limit, or are killed mid-save, and the parent then checks that
 * the file still holds a whole document. The temporary-name format, FileTitleOf and MakeTimestamp
 * are checked as plain functions.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "common/DebugLog.h"
#include "common/FileUtils.h"
#include "support/ChildProcess.h"
#include "support/FileText.h"

namespace korvalen {
namespace {

namespace fs = std::filesystem;

class FileUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/korvalen-fileutils-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  // Owner permissions are added back before the removal so that remove_all can enter and delete
  // everything; errors are ignored.
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  static std::string ReadRaw(const std::string& path) { return testing::ReadFileText(path); }

  static void WriteRaw(const std::string& path, const std::string& text) {
    testing::WriteFileText(path, text);
  }

  // The folder is listed directly, hidden entries included, so a leftover temporary file such as
  // ".profile.json.tmp-…" shows up in the checks.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  static Json::Value SampleProfile() {
    Json::Value v;
    v["ProfileName"] = "配置 1";
    v["DPI"][0] = 800;
    v["DPI"][1] = 1600;
    v["Enabled"] = true;
    v["Ratio"] = 0.5;
    return v;
  }

  // Each entry is the text "key_", a number and 40 x characters. With 2000 entries the styled text
  // is well over 16 KiB; with 60000 entries it runs to a few megabytes.
  static Json::Value LargeValue(int entries) {
    Json::Value v;
    for (int i = 0; i < entries; ++i)
      v["keys"][i] = "key_" + std::to_string(i) + std::string(40, 'x');
    return v;
  }

  std::string dir_;
};

TEST_F(FileUtilsTest, SaveThenLoadRoundTripsWithStyledText) {
  const std::string path = Path("profile.json");
  const Json::Value value = SampleProfile();

  ASSERT_EQ(SaveJsonFile(path, value), 0);
  // The file is exactly StyledJsonText plus one trailing newline.
  EXPECT_EQ(ReadRaw(path), StyledJsonText(value) + "\n");
  EXPECT_EQ(LoadJsonFile(path), value);
  // jsoncpp's styled form, with names readable as UTF-8 rather than "\u" escapes.
  EXPECT_NE(ReadRaw(path).find("\"ProfileName\" : \"配置 1\""), std::string::npos);
  EXPECT_EQ(ReadRaw(path).find("\\u"), std::string::npos);
  Json::Value ascii = value;
  ascii["ProfileName"] = "profile 1";
  // For ASCII-only values StyledJsonText equals jsoncpp's toStyledString, so the two differ only
  // in how non-ASCII text is written.
  EXPECT_EQ(StyledJsonText(ascii), ascii.toStyledString());

  // Saving again replaces the content rather than appending to it.
  Json::Value smaller;
  smaller["a"] = 1;
  ASSERT_EQ(SaveJsonFile(path, smaller), 0);
  EXPECT_EQ(LoadJsonFile(path), smaller);
  // Only the one name remains, so the replacement left no temporary or backup entry.
  EXPECT_EQ(Entries(), std::vector<std::string>{"profile.json"});
}

TEST_F(FileUtilsTest, ReadLogsTheOpenResult) {
  const std::string present = Path("present.json");
  WriteRaw(present, "{\"a\":1}");
  DebugLogCapture log;

  EXPECT_EQ(ReadJsonText(present), "{\"a\":1}");
  EXPECT_EQ(ReadJsonText(Path("missing.json")), "");

  auto lines = log.Lines();
  // Each read gives one log line carrying the errno of the open: 0 for the present file and ENOENT
  // for the missing one.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "readjsonFile 错误吗：：0\n");
  EXPECT_EQ(lines[1], "readjsonFile 错误吗：：" + std::to_string(ENOENT) + "\n");
}

TEST_F(FileUtilsTest, BinaryContentIsReadUnchanged) {
  const std::string path = Path("raw.bin");
  // Seven bytes: CR LF, an embedded NUL and a 0xFF byte. Reading must not translate line ends or
  // stop at the NUL.
  const std::string bytes("a\r\nb\0c\xff", 7);
  WriteRaw(path, bytes);
  EXPECT_EQ(ReadJsonText(path), bytes);
}

TEST_F(FileUtilsTest, UnreadableOrInvalidFilesGiveNull) {
  WriteRaw(Path("broken.json"), "{\"a\": [1, 2,");
  WriteRaw(Path("empty.json"), "");
  // Nesting deep enough to make the parser throw rather than fail.
  WriteRaw(Path("deep.json"), std::string(5000, '[') + std::string(5000, ']'));
  // A truncated document, an empty file, an absent file and over-deep nesting must each give null
  // and exactly one log line naming the path.
  for (const char* name : {"broken.json", "empty.json", "missing.json", "deep.json"}) {
    SCOPED_TRACE(name);
    DebugLogCapture log;
    Json::Value v = LoadJsonFile(Path(name));
    EXPECT_TRUE(v.isNull());
    // The log line names the file so a broken profile can be found.
    EXPECT_EQ(log.Count("LoadJsonFile " + Path(name) + ": "), 1u);
  }
  // The parser's own message is part of the line.
  DebugLogCapture log;
  LoadJsonFile(Path("broken.json"));
  EXPECT_TRUE(log.Contains("Line 1"));
}

TEST_F(FileUtilsTest, FailedSaveReportsErrorAndKeepsOldFile) {
  const std::string path = Path("keep.json");
  ASSERT_EQ(SaveJsonFile(path, SampleProfile()), 0);

  // A folder that does not exist.
  DebugLogCapture log;
  EXPECT_NE(SaveJsonFile(Path("no/such/folder/x.json"), SampleProfile()), 0);
  EXPECT_TRUE(log.Contains("SaveJsonFile"));

  // A folder in place of the file.
  fs::create_directory(Path("adir"));
  // Saving over a folder returns EISDIR and leaves the folder in place.
  EXPECT_EQ(SaveJsonFile(Path("adir"), SampleProfile()), EISDIR);
  EXPECT_TRUE(fs::is_directory(Path("adir")));

  // Neither failed save touched the file saved first.
  EXPECT_EQ(LoadJsonFile(path), SampleProfile());
}

// The save is killed by the file-size limit part-way through the write: the result must say so,
// the old file must still parse, and no temporary file may be left behind.
TEST_F(FileUtilsTest, SaveInterruptedPartWayLeavesOldFileIntact) {
  const std::string path = Path("profile.json");
  ASSERT_EQ(SaveJsonFile(path, SampleProfile()), 0);
  const Json::Value large = LargeValue(2000);
  // The text must be more than twice the 8192-byte limit set in the child, so the write is sure to
  // hit the limit part-way through.
  ASSERT_GT(large.toStyledString().size(), 16384u);

  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{8192, 8192};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    int result = SaveJsonFile(path, large);
    ::_exit(result == EFBIG ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not report EFBIG";

  EXPECT_EQ(LoadJsonFile(path), SampleProfile());
  // The temporary file the child was writing has been removed, leaving only the original name.
  EXPECT_EQ(Entries(), std::vector<std::string>{"profile.json"});
}

// A saver killed at an arbitrary moment: whatever the moment, the file is the old or the new
// document, never a mix.
TEST_F(FileUtilsTest, SaveKilledAtAnyMomentLeavesAWholeDocument) {
  const std::string path = Path("profile.json");
  ASSERT_EQ(SaveJsonFile(path, SampleProfile()), 0);
  const Json::Value large = LargeValue(60000);

  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child saves in an endless loop, so a temporary file is on disk most of the time; it ends
    // only with the SIGKILL below.
    for (;;) SaveJsonFile(path, large);
  }
  // Kill it once a temporary file shows that a write is in progress.
  bool sawTemp = false;
  // Polls up to 20000 times with 0.5 ms sleeps, about ten seconds in all, for any entry other than
  // profile.json.
  for (int i = 0; i < 20000 && !sawTemp; ++i) {
    for (const auto& name : Entries())
      if (name != "profile.json") sawTemp = true;
    if (!sawTemp) std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(sawTemp);

  Json::Value now = LoadJsonFile(path);
  // Whenever the kill struck, the file parses as one of the two whole documents. A leftover
  // temporary file is not checked here.
  EXPECT_TRUE(now == SampleProfile() || now == large);
}

TEST_F(FileUtilsTest, SaveKeepsPermissions) {
  const std::string path = Path("real.json");
  ASSERT_EQ(SaveJsonFile(path, SampleProfile()), 0);
  // The second save must carry mode 0640 over to the replacement; only the permission bits (07777)
  // are compared.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  Json::Value next;
  next["b"] = 2;
  ASSERT_EQ(SaveJsonFile(path, next), 0);
  EXPECT_EQ(LoadJsonFile(path), next);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A link in place of a file is read through but replaced itself: what it points at may belong
// to anyone and is never written.
TEST_F(FileUtilsTest, SaveReplacesALinkNotItsTarget) {
  fs::create_directory(Path("other"));
  const std::string target = Path("other/file");
  WriteRaw(target, "{\"a\": 1}");
  const std::string link = Path("link.json");
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  // Loading follows the link to its target's content.
  EXPECT_EQ(LoadJsonFile(link)["a"], 1);

  Json::Value next;
  next["b"] = 2;
  ASSERT_EQ(SaveJsonFile(link, next), 0);
  // The save put a regular file where the link was, and the target still holds its old text.
  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_EQ(LoadJsonFile(link), next);
  EXPECT_EQ(ReadRaw(target), "{\"a\": 1}");

  // A dangling link too.
  ASSERT_EQ(::symlink(Path("nowhere/x").c_str(), Path("dangling.json").c_str()), 0);
  ASSERT_EQ(SaveJsonFile(Path("dangling.json"), next), 0);
  EXPECT_EQ(LoadJsonFile(Path("dangling.json")), next);
  // The missing folder of the dangling link's target is not created.
  EXPECT_FALSE(fs::exists(Path("nowhere")));
}

TEST_F(FileUtilsTest, TextIsKeptAsItWasWrittenAndEscapesStillRead) {
  const std::string path = Path("names.json");
  Json::Value value;
  value["utf8"] = "Ünïcode 配置 🎮";
  // Both lengths count the literal's closing NUL, so each value ends in a zero byte, and the
  // control value has another in the middle. Invalid UTF-8 and NUL bytes must survive the round
  // trip unchanged.
  value["invalid"] = std::string("bad \xFF\xFE bytes \xC3", 15);
  value["control"] = std::string("tab\tnul\0end", 12);
  ASSERT_EQ(SaveJsonFile(path, value), 0);
  EXPECT_EQ(LoadJsonFile(path), value);
  EXPECT_NE(ReadRaw(path).find("Ünïcode 配置 🎮"), std::string::npos);
  // The tab is written as the \t escape, not as a raw byte.
  EXPECT_NE(ReadRaw(path).find("\\t"), std::string::npos) << "control characters stay escaped";

  WriteRaw(path, R"({"name": "\u914d\u7f6e \ud83c\udfae"})");
  EXPECT_EQ(LoadJsonFile(path)["name"], "配置 🎮");
}

using testing::InChild;

TEST_F(FileUtilsTest, OnlyRegularFilesAreReadAndNeverWrittenOver) {
  ASSERT_EQ(::mkfifo(Path("fifo.json").c_str(), 0600), 0);
  fs::create_directory(Path("folder.json"));
  // Each failed check sets its own bit in the result: 1 if a FIFO or folder read returned
  // something, 2 if the FIFO log line is missing, 4 if /dev/zero returned something, 8 if the save
  // over the FIFO did not return EINVAL.
  int result = InChild([&] {
    DebugLogCapture log;
    int failed = 0;
    for (const char* name : {"fifo.json", "folder.json"}) {
      if (!ReadJsonText(Path(name)).empty() || !LoadJsonFile(Path(name)).isNull()) failed |= 1;
    }
    if (!log.Contains(Path("fifo.json") + " is not a regular file")) failed |= 2;
    if (!ReadJsonText("/dev/zero").empty()) failed |= 4;
    if (SaveJsonFile(Path("fifo.json"), SampleProfile()) != EINVAL) failed |= 8;
    return failed;
  });
  EXPECT_EQ(result, 0);
  struct stat st {};
  ASSERT_EQ(::lstat(Path("fifo.json").c_str(), &st), 0);
  // The FIFO is still a FIFO, so the refused save did not replace it.
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(FileUtilsTest, FilesLargerThanTheLimitAreNotRead) {
  const std::string path = Path("huge.json");
  // The padding alone is kMaxJsonFileBytes long, so the whole file is just over the limit.
  std::string text = "{\"pad\": \"" + std::string(kMaxJsonFileBytes, 'x') + "\"}";
  WriteRaw(path, text);
  DebugLogCapture log;
  EXPECT_EQ(ReadJsonText(path), "");
  EXPECT_TRUE(LoadJsonFile(path).isNull());
  EXPECT_TRUE(log.Contains(path + " is larger than"));
  // ReadFileBytes with its own limit reports TooLarge along with the real size. With the limit
  // equal to that exact size it reads the whole text, so the limit is inclusive.
  FileRead read = ReadFileBytes(path, 100);
  EXPECT_EQ(read.state, FileReadState::TooLarge);
  EXPECT_EQ(read.size, text.size());
  EXPECT_EQ(ReadFileBytes(path, text.size()).bytes, text);
  EXPECT_EQ(ReadFileBytes(Path("missing"), 100).state, FileReadState::Missing);
}

TEST(TempFileNameTest, NamesCarryTheWriterAndParseBack) {
  // The temporary name is "." + name + ".tmp-" + pid + "-" + counter.
  EXPECT_EQ(TempFileNameFor("ProfileList.ini", 4242, 7), ".ProfileList.ini.tmp-4242-7");
  long pid = 0;
  EXPECT_TRUE(ParseTempFileName(".ProfileList.ini.tmp-4242-7", &pid));
  EXPECT_EQ(pid, 4242);
  // When ".tmp-" appears twice, the pid is taken from the text after the last one.
  EXPECT_TRUE(ParseTempFileName(".a.tmp-b.tmp-1-2", &pid));
  EXPECT_EQ(pid, 1);
  // Refused: no leading dot, an empty base name, a missing counter, an empty or non-numeric part,
  // and a pid too large for long.
  for (const char* other : {"ProfileList.ini", ".tmp-1-2", "x.tmp-1-2", ".x.tmp-1", ".x.tmp-a-2",
                            ".x.tmp-1-", ".x.tmp--2", ".x.tmp-99999999999999999999-1"})
    EXPECT_FALSE(ParseTempFileName(other, &pid)) << other;
}

// Only the part after the last slash is kept, then only its last extension is removed. A name that
// is only an extension keeps its dot, a trailing dot is dropped, and a path ending in "/" gives
// "".
TEST(FileTitleOfTest, StripsFolderAndLastExtension) {
  struct Case {
    const char* path;
    const char* title;
  } cases[] = {
      {"/home/u/.local/share/KORVALEN/mouse/配置1.json", "配置1"},
      {"macro.config", "macro"},
      {"a/b/archive.tar.gz", "archive.tar"},
      {"folder.d/noext", "noext"},
      {"/x/.hidden", ".hidden"},
      {"/x/name.", "name"},
      {"/x/y/", ""},
      {"", ""},
      {"{0A1B}.light", "{0A1B}"},
  };
  for (const Case& c : cases) EXPECT_EQ(FileTitleOf(c.path), c.title) << c.path;
}

TEST(MakeTimestampTest, FormatsLocalTimeWithMilliseconds) {
  std::tm local{};
  local.tm_year = 2024 - 1900;
  local.tm_mon = 0;
  local.tm_mday = 5;
  local.tm_hour = 7;
  local.tm_min = 8;
  local.tm_sec = 9;
  // tm_isdst -1 lets mktime decide daylight saving, so base is that local wall time in whatever
  // zone the test runs.
  local.tm_isdst = -1;
  const auto base = std::chrono::system_clock::from_time_t(std::mktime(&local));

  EXPECT_EQ(MakeTimestamp(base + std::chrono::milliseconds(45)), "2024_01_05_07_08_09_045");
  EXPECT_EQ(MakeTimestamp(base + std::chrono::milliseconds(999)), "2024_01_05_07_08_09_999");
  // 1999 µs is 1.999 ms and prints as 001, so milliseconds are truncated, not rounded.
  EXPECT_EQ(MakeTimestamp(base + std::chrono::microseconds(1999)), "2024_01_05_07_08_09_001");
  // The live overload has the same shape.
  EXPECT_EQ(MakeTimestamp().size(), std::string("2024_01_05_07_08_09_045").size());
}

}  // namespace
}  // namespace korvalen
