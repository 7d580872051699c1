// Replays the light-file reader's fuzz round over the seed corpus and over variants made from it
// (cut, mangled, over the step limit), so every build exercises the paths the fuzzer explores.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/DebugLog.h"
#include "common/MemoryFileBackend.h"
#include "fuzz/FuzzLightEffectFile.h"
#include "support/FileText.h"

namespace korvalen {
namespace {

using Inputs = std::vector<std::pair<std::string, std::string>>;

Inputs Seeds() {
  const std::filesystem::path dir = std::string(KORVALEN_SOURCE_DIR) + "/tests/fuzz/corpus/light";
  Inputs seeds;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    seeds.emplace_back(entry.path().filename().string(),
                       testing::ReadFileText(entry.path().string()));
  std::sort(seeds.begin(), seeds.end());
  return seeds;
}

Inputs Variants(const Inputs& seeds) {
  Inputs variants;
  for (const auto& [name, text] : seeds) {
    if (text.size() < 4) continue;
    for (size_t cut : {text.size() / 3, text.size() / 2, text.size() - 2})
      variants.emplace_back(name + " cut at " + std::to_string(cut), text.substr(0, cut));
    for (size_t stride : {5u, 23u}) {
      std::string mangled = text;
      for (size_t i = stride / 2; i < mangled.size(); i += stride) mangled[i] ^= 0x5A;
      variants.emplace_back(name + " mangled every " + std::to_string(stride), mangled);
    }
  }
  std::string many = R"({"LEDEffectList": [)";
  for (size_t i = 0; i < kMaxLightEffectSteps + 1; ++i)
    many += std::string(i ? "," : "") + R"({"LEDREGMode": 1, "Time": 5})";
  variants.emplace_back("over the step limit", many + "]}");
  variants.emplace_back("deep nesting", std::string(3000, '[') + std::string(3000, ']'));
  variants.emplace_back("over the size limit", std::string(kMaxLightEffectFileBytes + 1, ' ') +
                                                   R"({"LEDEffectList": []})");
  return variants;
}

TEST(LightFileFuzzCorpus, SeedsAreReadOrRefusedAsTheirNamesSay) {
  DebugLogCapture log;
  MemoryFileBackend memory;
  ASSERT_EQ(memory.MakeFolders("/fuzz"), 0);
  const Inputs seeds = Seeds();
  ASSERT_GE(seeds.size(), 10u);
  for (const auto& [name, text] : seeds) {
    SCOPED_TRACE(name);
    SetFileBackend(&memory);
    const fuzz::LightFileOutcome outcome =
        fuzz::LightFileRound(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "/fuzz/");
    SetFileBackend(nullptr);
    EXPECT_EQ(outcome.broken, "");
    EXPECT_EQ(outcome.read, name.starts_with("good_"));
  }
}

// The rules hold on files in memory, as the fuzz target runs, and on the real file system.
TEST(LightFileFuzzCorpus, EveryVariantKeepsTheReaderRules) {
  DebugLogCapture log;
  char pattern[] = "/tmp/korvalen-light-fuzz-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string disk = std::string(pattern) + "/";
  MemoryFileBackend memory;
  ASSERT_EQ(memory.MakeFolders("/fuzz"), 0);
  Inputs inputs = Seeds();
  const Inputs variants = Variants(inputs);
  inputs.insert(inputs.end(), variants.begin(), variants.end());
  int read = 0;
  for (const auto& [name, text] : inputs) {
    SCOPED_TRACE(name);
    const auto* data = reinterpret_cast<const uint8_t*>(text.data());
    const fuzz::LightFileOutcome onDisk = fuzz::LightFileRound(data, text.size(), disk);
    EXPECT_EQ(onDisk.broken, "") << "on disk";
    SetFileBackend(&memory);
    const fuzz::LightFileOutcome inMemory = fuzz::LightFileRound(data, text.size(), "/fuzz/");
    SetFileBackend(nullptr);
    EXPECT_EQ(inMemory.broken, "");
    EXPECT_EQ(inMemory.read, onDisk.read);
    read += onDisk.read;
  }
  // Both paths ran: some variants still read, others are refused.
  EXPECT_GT(read, 5);
  EXPECT_LT(read, static_cast<int>(inputs.size()) - 5);
  std::error_code ec;
  std::filesystem::remove_all(pattern, ec);
}

TEST(LightFileFuzzCorpus, TheFuzzRoundStaysInMemory) {
  DebugLogCapture log;
  const std::string text = Seeds().back().second;
  EXPECT_EQ(
      fuzz::FuzzLightEffectFileOnce(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 0);
  EXPECT_EQ(FileBackend().KindOf("/fuzz/fuzz.light"), FileKind::Regular);
  EXPECT_FALSE(std::filesystem::exists("/fuzz/fuzz.light"));
  SetFileBackend(nullptr);
}

}  // namespace
}  // namespace korvalen
