#pragma once
// Fixture of the profile document tests: a temporary user data folder (XDG_DATA_HOME) and a
// temporary program folder with its own DefaultData, so nothing touches the user's folders.

#include <gtest/gtest.h>
#include <json/json.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/DataFolders.h"
#include "common/DebugLog.h"
#include "support/FileText.h"

namespace korvalen::testing {

class ProfileFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/korvalen-profile-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root = pattern;
    if (const char* previous = getenv("XDG_DATA_HOME")) savedDataHome = previous;
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    programFolder = root + "/program/";
    std::filesystem::create_directories(programFolder + "DefaultData");
    SetProgramFolderForTesting(programFolder);
    userFolder = KindDataFolder("keyboard");
  }

  void TearDown() override {
    SetProgramFolderForTesting("");
    if (savedDataHome) {
      setenv("XDG_DATA_HOME", savedDataHome->c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root, ec)) {
      if (entry.is_directory()) {
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
      }
    }
    std::filesystem::remove_all(root, ec);
  }

  // The shipped default profiles instead of the temporary ones.
  void UseShippedDefaults() { SetProgramFolderForTesting(std::string(KORVALEN_RUNTIME_DIR)); }

  std::string DefaultPath(const std::string& kind) const {
    return programFolder + "DefaultData/" + kind + ".Json";
  }
  std::string UserPath(const std::string& name) const { return userFolder + name; }

  static std::string ReadText(const std::string& path) { return testing::ReadFileText(path); }
  static void WriteText(const std::string& path, const std::string& text) {
    testing::WriteFileText(path, text);
  }
  static void WriteJson(const std::string& path, const Json::Value& value) {
    WriteText(path, value.toStyledString());
  }
  static Json::Value Parse(const std::string& text) {
    Json::Value value;
    Json::Reader reader;
    EXPECT_TRUE(reader.parse(text, value)) << text;
    return value;
  }
  static Json::Value ReadJson(const std::string& path) { return Parse(ReadText(path)); }

  // A profile file with the given device section (null: no "Device" member).
  static Json::Value ProfileWith(const Json::Value& section, const std::string& name = "p1",
                                 const std::string& id = "2024_03_05_14_07_09_042") {
    Json::Value doc;
    doc["profilename"] = name;
    doc["profileUUID"] = id;
    if (!section.isNull()) doc["Device"].append(section);
    return doc;
  }

  // Runs `body` where folder permissions bind: directly, or, when the tests run as root, in a
  // child process that owns the test's folders and runs as an unprivileged user. Returns what
  // `body` returns (checks made inside report through it).
  int WithoutRoot(const std::function<int()>& body) {
    if (::geteuid() != 0) return body();
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
      constexpr uid_t kNobody = 65534;
      std::error_code ec;
      ::lchown(root.c_str(), kNobody, kNobody);
      for (const auto& e : std::filesystem::recursive_directory_iterator(root, ec)) {
        ::lchown(e.path().c_str(), kNobody, kNobody);
      }
      if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(100);
      ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }

  std::vector<std::string> FilesIn(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
      names.push_back(e.path().filename());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::optional<std::string> savedDataHome;
  std::string root;
  std::string programFolder;
  std::string userFolder;
  DebugLogCapture log;
};

}  // namespace korvalen::testing
