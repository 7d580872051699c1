// Replays the macro import's fuzz round over the seed corpus and over variants made from it
// (cut, mangled, over the event limit), so every build exercises the paths the fuzzer explores.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/DebugLog.h"
#include "common/MemoryFileBackend.h"
#include "fuzz/FuzzMacroImport.h"
#include "support/FileText.h"

namespace korvalen {
namespace {

std::vector<std::pair<std::string, std::string>> Seeds() {
  const std::filesystem::path dir = std::string(KORVALEN_SOURCE_DIR) + "/tests/fuzz/corpus/macro";
  std::vector<std::pair<std::string, std::string>> seeds;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    seeds.emplace_back(entry.path().filename().string(),
                       testing::ReadFileText(entry.path().string()));
  }
  std::sort(seeds.begin(), seeds.end());
  return seeds;
}

std::vector<std::pair<std::string, std::string>> Variants(
    const std::vector<std::pair<std::string, std::string>>& seeds) {
  std::vector<std::pair<std::string, std::string>> variants;
  for (const auto& [name, text] : seeds) {
    if (text.size() < 4) continue;
    for (size_t cut : {text.size() / 3, text.size() / 2, text.size() - 2})
      variants.emplace_back(name + " cut at " + std::to_string(cut), text.substr(0, cut));
    for (size_t stride : {7u, 31u}) {
      std::string mangled = text;
      for (size_t i = stride / 2; i < mangled.size(); i += stride) mangled[i] ^= 0x5A;
      variants.emplace_back(name + " mangled every " + std::to_string(stride), mangled);
    }
  }
  std::string many = R"({"Events": [)";
  for (size_t i = 0; i < kMaxMacroEvents + 2; ++i)
    many += std::string(i ? "," : "") + R"({"Type":10,"Button":4,"Action":"down","Delay":"1"})";
  variants.emplace_back("over the event limit", many + "]}");
  variants.emplace_back("deep nesting", std::string(3000, '[') + std::string(3000, ']'));
  variants.emplace_back("over the size limit", std::string(kMaxMacroFileBytes + 1, ' ') + "{}");
  return variants;
}

TEST(MacroImportFuzzCorpus, SeedsAreImportedOrRefusedAsTheirNamesSay) {
  DebugLogCapture log;
  MemoryFileBackend memory;
  ASSERT_EQ(memory.MakeFolders("/fuzz"), 0);
  const auto seeds = Seeds();
  ASSERT_GE(seeds.size(), 8u);
  for (const auto& [name, text] : seeds) {
    SCOPED_TRACE(name);
    const auto* data = reinterpret_cast<const uint8_t*>(text.data());
    SetFileBackend(&memory);
    const fuzz::MacroImportOutcome outcome = fuzz::MacroImportRound(data, text.size(), "/fuzz/");
    SetFileBackend(nullptr);
    EXPECT_EQ(outcome.broken, "");
    EXPECT_EQ(outcome.imported, name.starts_with("good_"));
  }
}

// The rules hold on files in memory, as the fuzz target runs, and on the real file system.
TEST(MacroImportFuzzCorpus, EveryVariantKeepsTheImportRules) {
  DebugLogCapture log;
  char pattern[] = "/tmp/korvalen-macro-fuzz-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string disk = std::string(pattern) + "/";
  MemoryFileBackend memory;
  ASSERT_EQ(memory.MakeFolders("/fuzz"), 0);
  auto inputs = Seeds();
  const auto variants = Variants(inputs);
  inputs.insert(inputs.end(), variants.begin(), variants.end());
  int imported = 0;
  for (const auto& [name, text] : inputs) {
    SCOPED_TRACE(name);
    const auto* data = reinterpret_cast<const uint8_t*>(text.data());
    const fuzz::MacroImportOutcome onDisk = fuzz::MacroImportRound(data, text.size(), disk);
    EXPECT_EQ(onDisk.broken, "") << "on disk";
    SetFileBackend(&memory);
    const fuzz::MacroImportOutcome inMemory = fuzz::MacroImportRound(data, text.size(), "/fuzz/");
    SetFileBackend(nullptr);
    EXPECT_EQ(inMemory.broken, "");
    EXPECT_EQ(inMemory.imported, onDisk.imported);
    imported += onDisk.imported;
  }
  // Both paths ran: some variants still import, others are refused.
  EXPECT_GT(imported, 5);
  EXPECT_LT(imported, static_cast<int>(inputs.size()) - 5);
  std::error_code ec;
  std::filesystem::remove_all(pattern, ec);
}

TEST(MacroImportFuzzCorpus, TheFuzzRoundStaysInMemory) {
  DebugLogCapture log;
  const std::string text = Seeds().front().second;
  EXPECT_EQ(fuzz::FuzzMacroImportOnce(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
            0);
  EXPECT_EQ(FileBackend().KindOf("/fuzz/in/input.mac"), FileKind::Regular);
  EXPECT_FALSE(std::filesystem::exists("/fuzz"));
  SetFileBackend(nullptr);
}

}  // namespace
}  // namespace korvalen
