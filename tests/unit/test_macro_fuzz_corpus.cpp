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
#include "support/FuzzCorpusReplay.h"

namespace korvalen {
namespace {

using testing::FuzzInputs;

FuzzInputs Seeds() {
  return testing::FuzzSeeds("macro");
}

FuzzInputs Variants(const FuzzInputs& seeds) {
  FuzzInputs variants = testing::CutAndMangled(seeds, {7u, 31u}, 0x5A);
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
  FuzzInputs inputs = Seeds();
  const FuzzInputs variants = Variants(inputs);
  inputs.insert(inputs.end(), variants.begin(), variants.end());
  const int imported = testing::ReplayOnDiskAndInMemory(
      inputs, fuzz::MacroImportRound, [](const fuzz::MacroImportOutcome& o) { return o.imported; });
  // Both paths ran: some variants still import, others are refused.
  EXPECT_GT(imported, 5);
  EXPECT_LT(imported, static_cast<int>(inputs.size()) - 5);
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
