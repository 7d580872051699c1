// Replays the recoil file's fuzz round over the seed corpus and over variants made from it (cut,
// mangled, over the event limit), so every build exercises the paths the fuzzer explores.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/DebugLog.h"
#include "common/MemoryFileBackend.h"
#include "fuzz/FuzzRecoilFile.h"
#include "support/FuzzCorpusReplay.h"

namespace korvalen {
namespace {

using testing::FuzzInputs;

FuzzInputs Seeds() {
  return testing::FuzzSeeds("recoil");
}

TEST(RecoilFileFuzzCorpus, SeedsAreImportedOrRefusedAsTheirNamesSay) {
  DebugLogCapture log;
  MemoryFileBackend memory;
  ASSERT_EQ(memory.MakeFolders("/fuzz"), 0);
  const auto seeds = Seeds();
  ASSERT_GE(seeds.size(), 8u);
  for (const auto& [name, text] : seeds) {
    SCOPED_TRACE(name);
    SetFileBackend(&memory);
    const fuzz::RecoilFileOutcome outcome =
        fuzz::RecoilFileRound(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "/fuzz/");
    SetFileBackend(nullptr);
    EXPECT_EQ(outcome.broken, "");
    EXPECT_EQ(outcome.imported, name.starts_with("good_"));
  }
}

TEST(RecoilFileFuzzCorpus, EveryVariantKeepsTheRules) {
  DebugLogCapture log;
  FuzzInputs inputs = Seeds();
  const FuzzInputs variants = testing::CutAndMangled(inputs, {5u, 23u}, 0x21);
  inputs.insert(inputs.end(), variants.begin(), variants.end());
  std::string many = R"({"Events": [)";
  for (size_t i = 0; i < kMaxRecoilGunEvents + 1; ++i)
    many += std::string(i ? "," : "") + R"({"Type":5,"Button":4,"Action":"up","Delay":9})";
  inputs.emplace_back("over the event limit", many + "]}");
  inputs.emplace_back("deep nesting", std::string(3000, '[') + std::string(3000, ']'));
  inputs.emplace_back("over the size limit", std::string(kMaxRecoilFileBytes + 1, ' ') + "{}");
  const int imported = testing::ReplayOnDiskAndInMemory(
      inputs, fuzz::RecoilFileRound, [](const fuzz::RecoilFileOutcome& o) { return o.imported; });
  // Both paths ran: the good seeds are taken, the damaged variants refused.
  EXPECT_GE(imported, 4);
  EXPECT_LT(imported, static_cast<int>(inputs.size()) - 5);
}

TEST(RecoilFileFuzzCorpus, TheFuzzRoundStaysInMemory) {
  DebugLogCapture log;
  const std::string text = Seeds().back().second;
  EXPECT_EQ(fuzz::FuzzRecoilFileOnce(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
            0);
  EXPECT_EQ(FileBackend().KindOf("/fuzz/in/input.shoot"), FileKind::Regular);
  EXPECT_FALSE(std::filesystem::exists("/fuzz"));
  SetFileBackend(nullptr);
}

}  // namespace
}  // namespace korvalen
