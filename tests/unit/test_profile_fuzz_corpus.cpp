// Replays the profile loader's fuzz round over valid, truncated and mangled profile documents,
// so every build exercises the paths the fuzzer explores.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/DebugLog.h"
#include "common/MemoryFileBackend.h"
#include "fuzz/FuzzProfileLoader.h"
#include "support/FileText.h"

namespace korvalen {
namespace {

std::string ReadShipped(const std::string& name) {
  return testing::ReadFileText(std::string(KORVALEN_RUNTIME_DIR) + "/DefaultData/" + name);
}

std::vector<std::pair<std::string, std::string>> Corpus() {
  std::vector<std::pair<std::string, std::string>> corpus = {
      {"empty", ""},
      {"null", "null"},
      {"white space", " \r\n\t "},
      {"top-level array", "[1, 2, 3]"},
      {"top-level number", "42"},
      {"name only", R"({"profilename": "p", "profileUUID": "p"})"},
      {"device not an array", R"({"Device": {"LightInfo": {"SelectItem": 3}}})"},
      {"section not an object", R"({"Device": [5, "x"]})"},
      {"deep nesting", std::string(3000, '[') + std::string(3000, ']')},
      {"deep but allowed",
       "{\"Device\": [{\"x\": " + std::string(900, '[') + std::string(900, ']') + "}]}"},
      {"wrong types everywhere", R"({"Device": [{
          "LightInfo": [1], "LightList": {"a": 1}, "AudioLightInfo": 7, "KeyList": "keys",
          "SystemStages": [], "CustomLightMode": {"LightColorInfo": 5,
                                                   "CustomLightModeGroupIndex": "2"},
          "DPIStages": {"StageDPIs": {"0": 1}, "StageActive": true},
          "CorrectInfo": {"CorrectName": 3}, "SystemSetStages": null,
          "EQHzValueInfo": {"1": []}, "CustomEQNameInfo": "names",
          "CustomEQHzValueInfo": [[[[]]]]}]})"},
      {"huge numbers", R"({"Device": [{
          "LightInfo": {"SelectItem": 18446744073709551615, "Light": -9223372036854775808,
                        "Red": 1e300, "Green": -1e300, "Blue": 0.5},
          "KeyList": [{"Assignment": 1e20, "DefaultAssignment": -1}],
          "CustomLightMode": {"CustomLightModeGroupIndex": 2000000000},
          "SystemSetStages": {"EqType": 13, "CustomEqSeletIndex": -5},
          "DPIStages": {"StageDPIs": [{"StageDPIX": 4294967296}], "StageActive": -1}}]})"},
      {"group index just beyond the limit", R"({"Device": [{
          "CustomLightMode": {"CustomLightModeGroupIndex": 256},
          "SystemSetStages": {"CustomEqSeletIndex": 255}}]})"},
      {"light config escaping its folder", R"({"LightInfo": [[{"Guid": "../../../etc/passwd"},
          {"Guid": "/abs"}, {"Guid": ""}, {"Guid": 5}]], "Device": [{}]})"},
      {"effect list", R"({"LEDEffectList": [{"LEDREGMode": 1, "Time": -5, "Cyle": 1e10},
          null, 3, {"red": "255"}], "LightInfo": [[{"Guid": "fx"}]]})"},
      {"text oddities",
       "{\"profilename\": \"\\u0000a\\ud83d\\ude00\", \"Device\": [{"
       "\"CorrectInfo\": [{\"CorrectName\": \"\xff\xfe\"}]}]}"},
      {"byte order mark", "\xEF\xBB\xBF{\"Device\": [{}]}"},
      {"comments", "// note\n{\"Device\": [/* c */ {}]}"},
      {"trailing garbage", "{\"Device\": [{}]} trailing"},
  };
  for (const char* name : {"keyboard.Json", "mouse.Json", "MousePad.Json", "HD.Json"}) {
    const std::string text = ReadShipped(name);
    EXPECT_FALSE(text.empty()) << name;
    corpus.emplace_back(name, text);
    // Windows line ends.
    std::string crlf;
    for (char c : text) {
      if (c == '\n') crlf += '\r';
      crlf += c;
    }
    corpus.emplace_back(std::string(name) + " with CR LF", crlf);
    for (size_t cut : {text.size() / 3, text.size() / 2, text.size() - 2}) {
      corpus.emplace_back(std::string(name) + " cut at " + std::to_string(cut),
                          text.substr(0, cut));
    }
    // Deterministic manglings: flipped bits at a stride, and one byte swapped for a quote.
    for (size_t stride : {97u, 1009u}) {
      std::string mangled = text;
      for (size_t i = stride / 2; i < mangled.size(); i += stride) mangled[i] ^= 0x5A;
      corpus.emplace_back(std::string(name) + " mangled every " + std::to_string(stride), mangled);
    }
    std::string quoted = text;
    quoted[quoted.size() / 2] = '"';
    corpus.emplace_back(std::string(name) + " with a stray quote", quoted);
  }
  return corpus;
}

// The rules hold for every class and every part on the files in memory the fuzz target uses,
// and on the real file system, where flushes make rounds slow enough to try one class per
// document.
TEST(ProfileLoaderFuzzCorpus, EveryDocumentKeepsTheLoaderRules) {
  DebugLogCapture log;  // keeps the loader's lines out of the test output
  char pattern[] = "/tmp/korvalen-fuzz-corpus-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string disk = std::string(pattern) + "/";
  MemoryFileBackend memory;
  ASSERT_EQ(memory.MakeFolders("/fuzz"), 0);
  int document = 0;
  for (const auto& [name, text] : Corpus()) {
    SCOPED_TRACE(name);
    const auto* data = reinterpret_cast<const uint8_t*>(text.data());
    for (int role = 0; role < fuzz::kFuzzRoles; ++role) {
      const int diskKind = document % fuzz::kFuzzKinds;
      EXPECT_EQ(fuzz::ProfileLoaderRound(data, text.size(), disk, diskKind, role), "")
          << diskKind << " " << role << " on disk";
      SetFileBackend(&memory);
      for (int kind = 0; kind < fuzz::kFuzzKinds; ++kind) {
        EXPECT_EQ(fuzz::ProfileLoaderRound(data, text.size(), "/fuzz/", kind, role), "")
            << kind << " " << role;
      }
      SetFileBackend(nullptr);
    }
    ++document;
  }
  std::error_code ec;
  std::filesystem::remove_all(pattern, ec);
}

// The fuzz target's round works on files in memory only: nothing reaches the disk, so it runs
// many times a second instead of waiting for flushes.
TEST(ProfileLoaderFuzzCorpus, TheFuzzRoundStaysInMemory) {
  DebugLogCapture log;
  const std::string text = ReadShipped("mouse.Json");
  ASSERT_EQ(fuzz::FuzzProfileLoaderOnce(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
            0);
  IFileBackend& files = FileBackend();
  EXPECT_EQ(files.KindOf("/fuzz/p.Json"), FileKind::Regular);
  EXPECT_EQ(fuzz::FuzzRead("/fuzz/default.Json"), text);
  EXPECT_FALSE(std::filesystem::exists("/fuzz"));
  SetFileBackend(nullptr);
}

}  // namespace
}  // namespace korvalen
