// Replays the palette file's fuzz round over the seed corpus and over variants made from it
// (cut, mangled, oversized), so every build exercises the paths the fuzzer explores.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/DebugLog.h"
#include "common/MemoryFileBackend.h"
#include "fuzz/FuzzPaletteFile.h"
#include "support/FuzzCorpusReplay.h"

namespace korvalen {
namespace {

using testing::FuzzInputs;

FuzzInputs Variants(const FuzzInputs& seeds) {
  FuzzInputs variants = testing::CutAndMangled(seeds, {5u, 29u}, 0x21);
  variants.emplace_back("deep nesting", std::string(3000, '[') + std::string(3000, ']'));
  variants.emplace_back("over the size limit",
                        "{\"x\": \"" + std::string(kMaxPaletteFileBytes, 'a') + "\"}");
  return variants;
}

TEST(PaletteFuzzCorpus, SeedsAreKeptOrReplacedAsTheirNamesSay) {
  DebugLogCapture log;
  MemoryFileBackend memory;
  ASSERT_EQ(memory.MakeFolders("/fuzz"), 0);
  const FuzzInputs seeds = testing::FuzzSeeds("palette");
  ASSERT_GE(seeds.size(), 8u);
  for (const auto& [name, text] : seeds) {
    SCOPED_TRACE(name);
    SetFileBackend(&memory);
    const fuzz::PaletteOutcome outcome =
        fuzz::PaletteRound(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "/fuzz/");
    SetFileBackend(nullptr);
    EXPECT_EQ(outcome.broken, "");
    EXPECT_EQ(outcome.kept, name.starts_with("kept_"));
  }
}

// The rules hold on files in memory, as the fuzz target runs, and on the real file system.
TEST(PaletteFuzzCorpus, EveryVariantKeepsTheRules) {
  DebugLogCapture log;
  FuzzInputs inputs = testing::FuzzSeeds("palette");
  const FuzzInputs variants = Variants(inputs);
  inputs.insert(inputs.end(), variants.begin(), variants.end());
  const int kept = testing::ReplayOnDiskAndInMemory(
      inputs, fuzz::PaletteRound, [](const fuzz::PaletteOutcome& o) { return o.kept; });
  // Both paths ran: some variants are still kept, others replaced.
  EXPECT_GT(kept, 5);
  EXPECT_LT(kept, static_cast<int>(inputs.size()) - 5);
}

}  // namespace
}  // namespace korvalen
