/*
 * Checks where the program puts and finds its folders. User data goes under an absolute
 * XDG_DATA_HOME, or else under HOME's .local/share, and is created when asked for. The temp folder
 * comes from TMPDIR or falls back to /tmp. The program folder is found from the executable rather
 * than the working folder; tests can override it, and an installed layout moves it to
 * share/korvalen. Each test works in a fresh folder under /tmp that TearDown removes.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "common/DataFolders.h"
#include "support/ScopedEnv.h"

namespace korvalen {
namespace {

namespace fs = std::filesystem;

using testing::ScopedEnv;

class DataFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX in place, so the array holds the created path once the call
    // succeeds.
    char pattern[] = "/tmp/korvalen-folders-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    // An empty string drops the override, so later tests see the real program folder again.
    SetProgramFolderForTesting("");
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  std::string root_;
};

TEST_F(DataFoldersTest, UserFoldersFollowXdgDataHomeAndAreCreated) {
  ScopedEnv xdg("XDG_DATA_HOME", (root_ + "/data").c_str());

  EXPECT_EQ(UserDataFolder(), root_ + "/data/KORVALEN/");
  EXPECT_TRUE(fs::is_directory(root_ + "/data/KORVALEN"));

  EXPECT_EQ(KindDataFolder("mouse"), root_ + "/data/KORVALEN/mouse/");
  EXPECT_TRUE(fs::is_directory(root_ + "/data/KORVALEN/mouse"));
}

TEST_F(DataFoldersTest, WithoutUsableXdgDataHomeTheHomeFolderIsUsed) {
  ScopedEnv home("HOME", root_.c_str());
  // Unset, empty and relative values are all refused and give the same fallback folder.
  for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/data"}) {
    SCOPED_TRACE(xdg ? xdg : "(unset)");
    ScopedEnv env("XDG_DATA_HOME", xdg);
    EXPECT_EQ(UserDataFolder(), root_ + "/.local/share/KORVALEN/");
    EXPECT_EQ(KindDataFolder("HD"), root_ + "/.local/share/KORVALEN/HD/");
    EXPECT_TRUE(fs::is_directory(root_ + "/.local/share/KORVALEN/HD"));
  }
}

// The block ends the TMPDIR override before the loop checks the unset and empty cases.
TEST_F(DataFoldersTest, TempFolderUsesTmpdir) {
  {
    ScopedEnv tmp("TMPDIR", root_.c_str());
    EXPECT_EQ(TempFolder(), root_ + "/");
  }
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    ScopedEnv tmp("TMPDIR", value);
    EXPECT_EQ(TempFolder(), "/tmp/");
  }
}

TEST_F(DataFoldersTest, DefaultDataComesFromTheProgramFolderNotTheWorkingFolder) {
  const std::string exeFolder = fs::read_symlink("/proc/self/exe").parent_path().string() + "/";
  const std::string program = ProgramFolder();
  EXPECT_EQ(program, ProgramFolderFor(exeFolder));

  const fs::path before = fs::current_path();
  // Moving the working folder must leave ProgramFolder unchanged and DefaultDataFolder absolute.
  fs::current_path(root_);
  EXPECT_EQ(ProgramFolder(), program);
  EXPECT_EQ(DefaultDataFolder(), program + "DefaultData/");
  EXPECT_EQ(DefaultDataFolder().front(), '/');
  fs::current_path(before);

  SetProgramFolderForTesting("/opt/korvalen");
  EXPECT_EQ(DefaultDataFolder(), "/opt/korvalen/DefaultData/");
  SetProgramFolderForTesting("");
  EXPECT_EQ(ProgramFolder(), program);
}

TEST_F(DataFoldersTest, InstalledLayoutFindsTheSharedResources) {
  // Build tree: resources beside the executable.
  fs::create_directories(root_ + "/build/bin/skin");
  // Installed tree: executable in bin/, resources in share/korvalen/.
  fs::create_directories(root_ + "/usr/bin");
  fs::create_directories(root_ + "/usr/share/korvalen/skin");
  // Neither: the executable's folder stays.
  fs::create_directories(root_ + "/bare/bin");

  // A trailing slash makes no difference to the result. /usr/bin becomes /usr/share/korvalen/
  // because ../share/korvalen/skin exists. build/bin, which holds skin itself, and bare/bin, which
  // has neither, keep the executable's folder.
  struct Case {
    std::string exeFolder;
    std::string expected;
  } cases[] = {
      {root_ + "/build/bin", root_ + "/build/bin/"},
      {root_ + "/build/bin/", root_ + "/build/bin/"},
      {root_ + "/usr/bin", root_ + "/usr/share/korvalen/"},
      {root_ + "/usr/bin/", root_ + "/usr/share/korvalen/"},
      {root_ + "/bare/bin", root_ + "/bare/bin/"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProgramFolderFor(c.exeFolder), c.expected) << c.exeFolder;
}

}  // namespace
}  // namespace korvalen
