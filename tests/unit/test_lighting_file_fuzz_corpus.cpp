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
#include "support/FuzzCorpusReplay.h"

namespace korvalen {
namespace {

using testing::FuzzInputs;

FuzzInputs Seeds() {
  return testing::FuzzSeeds("light");
}

FuzzInputs Variants(const FuzzInputs& seeds) {
  FuzzInputs variants = testing::CutAndMangled(seeds, {5u, 23u}, 0x5A);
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
  const FuzzInputs seeds = Seeds();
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
  FuzzInputs inputs = Seeds();
  const FuzzInputs variants = Variants(inputs);
  inputs.insert(inputs.end(), variants.begin(), variants.end());
  const int read = testing::ReplayOnDiskAndInMemory(
      inputs, fuzz::LightFileRound, [](const fuzz::LightFileOutcome& o) { return o.read; });
  // Both paths ran: some variants still read, others are refused.
  EXPECT_GT(read, 5);
  EXPECT_LT(read, static_cast<int>(inputs.size()) - 5);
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
