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
#include "support/FileText.h"

namespace korvalen {
namespace {

using Inputs = std::vector<std::pair<std::string, std::string>>;

Inputs Seeds() {
  const std::filesystem::path dir = std::string(KORVALEN_SOURCE_DIR) + "/tests/fuzz/corpus/palette";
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
    for (size_t stride : {5u, 29u}) {
      std::string mangled = text;
      for (size_t i = stride / 2; i < mangled.size(); i += stride) mangled[i] ^= 0x21;
      variants.emplace_back(name + " mangled every " + std::to_string(stride), mangled);
    }
  }
  variants.emplace_back("deep nesting", std::string(3000, '[') + std::string(3000, ']'));
  variants.emplace_back("over the size limit",
                        "{\"x\": \"" + std::string(kMaxPaletteFileBytes, 'a') + "\"}");
  return variants;
}

TEST(PaletteFuzzCorpus, SeedsAreKeptOrReplacedAsTheirNamesSay) {
  DebugLogCapture log;
  MemoryFileBackend memory;
  ASSERT_EQ(memory.MakeFolders("/fuzz"), 0);
  const Inputs seeds = Seeds();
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
  char pattern[] = "/tmp/korvalen-palette-fuzz-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string disk = std::string(pattern) + "/";
  MemoryFileBackend memory;
  ASSERT_EQ(memory.MakeFolders("/fuzz"), 0);
  Inputs inputs = Seeds();
  const Inputs variants = Variants(inputs);
  inputs.insert(inputs.end(), variants.begin(), variants.end());
  int kept = 0;
  for (const auto& [name, text] : inputs) {
    SCOPED_TRACE(name);
    const auto* data = reinterpret_cast<const uint8_t*>(text.data());
    const fuzz::PaletteOutcome onDisk = fuzz::PaletteRound(data, text.size(), disk);
    EXPECT_EQ(onDisk.broken, "") << "on disk";
    SetFileBackend(&memory);
    const fuzz::PaletteOutcome inMemory = fuzz::PaletteRound(data, text.size(), "/fuzz/");
    SetFileBackend(nullptr);
    EXPECT_EQ(inMemory.broken, "");
    EXPECT_EQ(inMemory.kept, onDisk.kept);
    kept += onDisk.kept;
  }
  // Both paths ran: some variants are still kept, others replaced.
  EXPECT_GT(kept, 5);
  EXPECT_LT(kept, static_cast<int>(inputs.size()) - 5);
  std::error_code ec;
  std::filesystem::remove_all(pattern, ec);
}

}  // namespace
}  // namespace korvalen
