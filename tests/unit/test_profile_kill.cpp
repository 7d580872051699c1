// A process saving profiles through the real code is killed at random moments, many times; what
// it leaves must always be whole: every file parses, every list entry has its file, no profile
// that was never deleted goes missing, and the next start leaves no temporary file behind.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/DebugLog.h"
#include "common/FileBackend.h"
#include "profile/KeyboardProfiledata.h"
#include "profile/ProfileStore.h"

namespace korvalen {
namespace {

namespace fs = std::filesystem;

// Kills of a first start (empty folder) and kills in the middle of profile operations.
constexpr int kFirstStartKills = 50;
constexpr int kOperationKills = 150;
// The helper never deletes the first three profiles.
constexpr int kProtectedProfiles = 3;

class ProfileKillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/korvalen-kill-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root = pattern;
    folder = root + "/profiles/";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // Starts the saver, waits for its signal (`awaited`: "S" started, "O" folder opened), lets it
  // run for `delay`, kills it and waits for it.
  void RunAndKill(unsigned seed, char awaited, std::chrono::microseconds delay) {
    const std::string defaults = std::string(KORVALEN_RUNTIME_DIR) + "/DefaultData/keyboard.Json";
    const std::string exchange = root + "/exchange.json";
    const std::string seedText = std::to_string(seed);
    int signal[2];
    ASSERT_EQ(::pipe(signal), 0);
    const std::string fdText = std::to_string(signal[1]);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(signal[0]);
      ::execl(KORVALEN_PROFILE_SAVER, KORVALEN_PROFILE_SAVER, folder.c_str(), defaults.c_str(),
              exchange.c_str(), seedText.c_str(), fdText.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(signal[1]);
    // Until the signal, or until the saver has ended on its own (the pipe then closes).
    char got = 0;
    while (got != awaited && ::read(signal[0], &got, 1) == 1) {
    }
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    int status = 0;
    const pid_t ended = ::waitpid(child, &status, 0);
    ::close(signal[0]);
    ASSERT_EQ(ended, child);
    // Exiting on its own means it never got going (a missing helper, an unopenable folder).
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().filename());
    return names;
  }

  // What a kill left, before anything reads it: files whole, entries with their files.
  void CheckLeftOver(const std::string& when) {
    SCOPED_TRACE(when);
    bool midWrite = false;
    for (const std::string& name : Names()) {
      long pid = 0;
      if (ParseTempFileName(name, &pid)) {
        midWrite = true;
        continue;
      }
      EXPECT_FALSE(name.ends_with(".corrupt")) << name << ": a whole file was taken for broken";
      if (name.ends_with(".Json") || name == "ProfileList.ini") {
        EXPECT_EQ(ReadProfileFile(folder + name).state, ProfileFileState::Valid) << name;
      }
    }
    ProfileFile list = ReadProfileFile(folder + "ProfileList.ini");
    if (list.state == ProfileFileState::Absent) return;  // killed before the first list
    ProfileListCleaning cleaning;
    CProfileList entries = CProfileList::FromDocument(list.document, &cleaning);
    EXPECT_FALSE(cleaning.Changed());
    for (int i = 0; i < entries.Count(); ++i) {
      const std::string path = folder + entries.IdAt(i) + ".Json";
      EXPECT_EQ(ReadProfileFile(path).state, ProfileFileState::Valid)
          << entries.NameAt(i) << " has no file";
    }
    killsMidWrite += midWrite;
  }

  // The next start: opens the folder as the program does and loads the selected profile.
  CProfileStore StartAgain(const std::string& when) {
    SCOPED_TRACE(when);
    CProfileStore store;
    store.SetFolder(folder);
    ProfileResult opened = store.Open();
    EXPECT_TRUE(opened.ok());
    EXPECT_GE(store.List().Count(), 1);
    CKeyboardProfiledata profile;
    profile.SetDefaultProfilePath(std::string(KORVALEN_RUNTIME_DIR) + "/DefaultData/keyboard.Json");
    store.Select(opened.index);
    profile.SetProfilePath(store.FilePathAt(opened.index));
    EXPECT_TRUE(profile.LoadDocument(store.FilePathAt(opened.index)).isObject());
    for (const std::string& name : Names()) {
      long pid = 0;
      EXPECT_FALSE(ParseTempFileName(name, &pid)) << name << " survived the start";
    }
    return store;
  }

  std::string root;
  std::string folder;
  int killsMidWrite = 0;  // kills that left a temporary file, i.e. landed inside a write
};

TEST_F(ProfileKillTest, KilledSavesLeaveWholeFilesAndLoseNoProfile) {
  DebugLogCapture log;  // the saver's own lines do not reach here; the checks' lines stay quiet
  std::mt19937 random(20240611);

  // A first start killed at any moment: no list entry without its file.
  for (int round = 0; round < kFirstStartKills; ++round) {
    std::error_code ec;
    fs::remove_all(folder, ec);
    RunAndKill(static_cast<unsigned>(round), 'S', std::chrono::microseconds(random() % 3000));
    if (HasFatalFailure()) return;
    CheckLeftOver("first start, kill " + std::to_string(round));
    StartAgain("after first start, kill " + std::to_string(round));
  }

  // Profiles the saver must keep, then kills in the middle of its work.
  std::error_code ec;
  fs::remove_all(folder, ec);
  {
    CProfileStore store;
    store.SetFolder(folder);
    ASSERT_TRUE(store.Open().ok());
    while (store.List().Count() < kProtectedProfiles) ASSERT_TRUE(store.Add().ok());
  }
  std::vector<std::string> kept;
  {
    CProfileStore store = StartAgain("before the kills");
    for (int i = 0; i < kProtectedProfiles; ++i) kept.push_back(store.List().IdAt(i));
  }
  for (int round = 0; round < kOperationKills; ++round) {
    const std::string when = "kill " + std::to_string(round);
    RunAndKill(1000u + static_cast<unsigned>(round), 'O',
               std::chrono::microseconds(random() % 12000));
    if (HasFatalFailure()) return;
    CheckLeftOver(when);
    CProfileStore store = StartAgain(when);
    for (int i = 0; i < kProtectedProfiles; ++i)
      ASSERT_EQ(store.List().IdAt(i), kept[static_cast<size_t>(i)]) << when;
  }
  RecordProperty("kills", kFirstStartKills + kOperationKills);
  RecordProperty("kills_inside_a_write", killsMidWrite);
  // Kills that never met a write would prove nothing about the writes.
  EXPECT_GT(killsMidWrite, 0);
}

}  // namespace
}  // namespace korvalen
