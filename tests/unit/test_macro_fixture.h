#pragma once
// Fixture of the macro tests: a temporary device folder on disk, and what it holds as a map of
// file names to bytes, so a test can tell that an operation changed nothing.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>

#include "common/DebugLog.h"
#include "support/FileText.h"

namespace korvalen::testing {

class MacroFolderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/korvalen-macro-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root = pattern;
    folder = root + "/device/";
    outside = root + "/outside/";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(outside);
  }

  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  void Write(const std::string& path, const std::string& text) { WriteFileText(path, text); }
  std::string Read(const std::string& path) const { return ReadFileText(path); }

  // Every file of the device folder with its bytes.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      files[entry.path().filename().string()] = ReadFileText(entry.path().string());
    }
    return files;
  }

  DebugLogCapture log;  // keeps the lines out of the output; some tests read them
  std::string root;
  std::string folder;   // the device's folder, ending with "/"
  std::string outside;  // where imported and exported files live
};

// "\n" line ends as "\r\n".
inline std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace korvalen::testing
