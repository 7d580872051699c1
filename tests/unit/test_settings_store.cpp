// The per-user settings file: read and written like the profile files, written only when a value
// changes, never through a link, and never in a shared folder.

#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "app/SettingsStore.h"
#include "common/DataFolders.h"
#include "common/DebugLog.h"
#include "common/FileUtils.h"
#include "support/ChildProcess.h"
#include "support/FileText.h"
#include "support/ScopedEnv.h"

namespace korvalen {
namespace {

namespace fs = std::filesystem;

using testing::ScopedEnv;

using testing::InChild;

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/korvalen-settings-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so pattern holds the created folder's name afterwards.
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root = pattern;
    file = root + "/config/KORVALEN/settings.json";
    fs::create_directories(root + "/config/KORVALEN");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  static std::string ReadText(const std::string& path) { return testing::ReadFileText(path); }
  static void WriteText(const std::string& path, const std::string& text) {
    testing::WriteFileText(path, text);
  }
  // lstat rather than stat, so a symbolic link's own inode is reported and not its target's.
  ino_t InodeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_ino;
  }

  std::string root;
  std::string file;
  DebugLogCapture log;
};

TEST_F(SettingsStoreTest, UnreadableFilesAreKeptAsideBeforeANewOneIsWritten) {
  std::string utf16("\xFF\xFE", 2);
  // Builds UTF-16LE text: the FF FE byte order mark followed by each ASCII character and a zero
  // byte.
  for (char c : std::string(R"({"LANGUAGE": 1})")) utf16 += std::string{c, '\0'};
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"truncated", R"({"LANGUAGE": 7, "other": )"},
      {"binary", std::string("\x00\x01\x02\xFF\xFE\x80", 6)},
      {"UTF-16", utf16},
      {"true", "true"},
      {"a number", "42"},
      {"an array", R"([{"LANGUAGE": 1}])"},
      {"a string", R"("LANGUAGE")"},
      {"deep nesting", std::string(5000, '[') + std::string(5000, ']')},
      {"NaN", R"({"LANGUAGE": NaN})"},
      {"a bare word", "LANGUAGE"},
      {"an unclosed string", R"({"LANGUAGE)"},
      {"larger than a settings file",
       R"({"LANGUAGE": 1, "pad": ")" + std::string(SettingsStore::kMaxBytes, 'x') + "\"}"},
      {"half a byte order mark", "\xEF\xBB{}"},
  };
  // For each kind of unreadable content, the first read yields nothing. The first write must move
  // the old bytes unchanged to settings.json.corrupt before writing a fresh file holding the new
  // value.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing the earlier case's copy means each case checks only its own bytes.
    fs::remove(file + ".corrupt");
    WriteText(file, c.text);
    SettingsStore store(file);
    EXPECT_EQ(store.ReadDword("LANGUAGE"), std::nullopt);
    ASSERT_TRUE(store.WriteDword("LANGUAGE", 520));
    EXPECT_EQ(ReadText(file + ".corrupt"), c.text);
    // LoadJsonFile reads the file apart from the store, so the value is checked on disk and not
    // only in memory.
    EXPECT_EQ(LoadJsonFile(file)["LANGUAGE"], 520);
    EXPECT_EQ(store.ReadDword("LANGUAGE"), 520u);
  }
}

TEST_F(SettingsStoreTest, AValueIsWrittenOnlyWhenItChanges) {
  SettingsStore store(file);
  ASSERT_TRUE(store.WriteDword("LANGUAGE", 520));
  // A second name for the file as written: a replaced file no longer shares it.
  const std::string witness = root + "/witness";
  ASSERT_EQ(::link(file.c_str(), witness.c_str()), 0);
  // Every start stores the language again; the file stays as it is.
  for (int start = 0; start < 3; ++start) ASSERT_TRUE(store.WriteDword("LANGUAGE", 520));
  // Equal inodes show that the three writes of the unchanged 520 replaced nothing.
  EXPECT_EQ(InodeOf(file), InodeOf(witness));
  ASSERT_TRUE(store.WriteDword("OTHER", 1));
  ASSERT_TRUE(store.WriteDword("LANGUAGE", 7));
  // Changing values does replace the file, so witness keeps the old inode and file has a new one.
  EXPECT_NE(InodeOf(file), InodeOf(witness));
  EXPECT_EQ(store.ReadDword("LANGUAGE"), 7u);
  EXPECT_EQ(store.ReadDword("OTHER"), 1u);
  EXPECT_FALSE(fs::exists(file + ".corrupt"));
}

TEST_F(SettingsStoreTest, ALinkIsReplacedItselfAndItsTargetLeftAlone) {
  fs::create_directories(root + "/other");
  const std::string target = root + "/other/file";
  WriteText(target, R"({"LANGUAGE": 1, "kept": 2})");
  // settings.json becomes a symbolic link to a file outside the config folder. Reads follow the
  // link, but the write must replace the link with a regular file and leave the target's text
  // unchanged.
  ASSERT_EQ(::symlink(target.c_str(), file.c_str()), 0);
  SettingsStore store(file);
  EXPECT_EQ(store.ReadDword("LANGUAGE"), 1u);
  ASSERT_TRUE(store.WriteDword("LANGUAGE", 3));
  EXPECT_EQ(ReadText(target), R"({"LANGUAGE": 1, "kept": 2})");
  EXPECT_FALSE(fs::is_symlink(file));
  EXPECT_EQ(store.ReadDword("LANGUAGE"), 3u);
  // kept was only ever in the target, so finding it in the new file shows that the write carries
  // over existing values.
  EXPECT_EQ(store.ReadDword("kept"), 2u);
}

TEST_F(SettingsStoreTest, AFifoIsNeitherWaitedForNorWrittenThrough) {
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  // The store's work runs through InChild. Each failed step returns its own code from 1 to 3, so
  // the check on result tells which step failed.
  int result = InChild([&] {
    SettingsStore store(file);
    if (store.ReadDword("LANGUAGE")) return 1;
    if (!store.WriteDword("LANGUAGE", 9)) return 2;
    return store.ReadDword("LANGUAGE") == 9u ? 0 : 3;
  });
  EXPECT_EQ(result, 0);
  struct stat st {};
  // The FIFO is set aside like unreadable content: it is renamed to .corrupt, still a FIFO, and a
  // regular file takes its place.
  ASSERT_EQ(::lstat((file + ".corrupt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Without HOME the password database names the home; a shared temporary folder is never used.
TEST_F(SettingsStoreTest, WithoutHomeTheUsersOwnHomeIsUsed) {
  ScopedEnv home("HOME", nullptr);
  ScopedEnv config("XDG_CONFIG_HOME", nullptr);
  ScopedEnv data("XDG_DATA_HOME", nullptr);
  const passwd* pw = ::getpwuid(::getuid());
  ASSERT_NE(pw, nullptr);
  // The expected home always ends in exactly one slash, whether or not the password entry's
  // directory already has one.
  const std::string own =
      std::string(pw->pw_dir) + (std::string(pw->pw_dir).ends_with('/') ? "" : "/");
  EXPECT_EQ(HomeFolder(), own);
  EXPECT_EQ(SettingsStore::DefaultFile(), own + ".config/KORVALEN/settings.json");
  {
    // A relative XDG_CONFIG_HOME is ignored in favour of the home's .config; an absolute one is
    // used as given.
    ScopedEnv relative("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(SettingsStore::DefaultFile(), own + ".config/KORVALEN/settings.json");
  }
  {
    ScopedEnv absolute("XDG_CONFIG_HOME", (root + "/xdg").c_str());
    EXPECT_EQ(SettingsStore::DefaultFile(), root + "/xdg/KORVALEN/settings.json");
  }
}

TEST_F(SettingsStoreTest, AUserWithoutAnyHomeGetsNoFolders) {
  // Only root can switch to a user id that has no password entry, so other users skip this test.
  if (::geteuid() != 0) GTEST_SKIP() << "needs to become a user without a password entry";
  int result = InChild([] {
    ::unsetenv("HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_DATA_HOME");
    // No password entry has this id.
    if (::setgid(54321) != 0 || ::setuid(54321) != 0) return 100;
    // Each failed check sets its own bit, so the result names every failing step; 100 means
    // switching ids itself failed.
    int failed = 0;
    if (!HomeFolder().empty()) failed |= 1;
    if (!SettingsStore::DefaultFile().empty()) failed |= 2;
    if (!UserDataFolder().empty() || !KindDataFolder("mouse").empty()) failed |= 4;
    SettingsStore store;
    // With no home there is no default file, so writing through a default-constructed store must
    // fail.
    if (store.WriteDword("LANGUAGE", 1)) failed |= 8;
    return failed;
  });
  EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace korvalen
