// Replays the fuzz entry over real descriptors and deterministic manglings of them, so every
// build exercises the parser's failure paths the fuzzer explores.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fuzz/FuzzReportDescriptor.h"
#include "unit/test_hid_descriptors.h"

using namespace korvalen;
using namespace korvalen::testing;

namespace {

// Builds one fuzz input: the descriptor length as two little-endian bytes, then the descriptor,
// then the report. A 300-byte descriptor gives the prefix 0x2C, 0x01; only the low 16 bits of the
// size are kept.
std::vector<uint8_t> Input(const std::vector<uint8_t>& descriptor,
                           const std::vector<uint8_t>& report) {
  std::vector<uint8_t> in = {static_cast<uint8_t>(descriptor.size() & 0xFF),
                             static_cast<uint8_t>(descriptor.size() >> 8)};
  in.insert(in.end(), descriptor.begin(), descriptor.end());
  in.insert(in.end(), report.begin(), report.end());
  return in;
}

// Runs the input through the same entry the fuzzer drives, so a crash or sanitizer report here
// fails the test.
void Fuzz(const std::vector<uint8_t>& in) {
  korvalen::fuzz::FuzzReportDescriptorOnce(in.data(), in.size());
}

const std::vector<const std::vector<uint8_t>*> kCorpus = {
    &kBootKeyboard, &kConsumerControl, &kVendorCommand, &kFourCollections, &kPenTablet};

// Fills the report with a fixed pattern, byte i = seed * 37 + i * 11 truncated to 8 bits; seed 1
// gives 37, 48, 59, and so on, so runs repeat exactly.
std::vector<uint8_t> Report(size_t length, uint8_t seed) {
  std::vector<uint8_t> report(length);
  for (size_t i = 0; i < length; ++i) report[i] = static_cast<uint8_t>(seed * 37 + i * 11);
  return report;
}

TEST(HidFuzzCorpus, RealDescriptorsWithReportsOfEveryLength) {
  for (const auto* descriptor : kCorpus) {
    // Lengths cover empty, tiny, around 64 and well past 64, so reports shorter and longer than
    // the parsed layouts are both fed.
    for (size_t length : {0, 1, 2, 3, 7, 9, 64, 65, 300})
      Fuzz(Input(*descriptor, Report(length, 1)));
  }
}

TEST(HidFuzzCorpus, MangledDescriptors) {
  // Linear congruential generator with a fixed seed, returning the upper 16 bits of each state, so
  // every build mangles the same bytes the same way.
  uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return state >> 16;
  };
  size_t parsed = 0;
  for (const auto* descriptor : kCorpus) {
    for (size_t i = 0; i < descriptor->size(); ++i) {
      // Each byte of each descriptor is replaced in turn by 0x00, 0xFF and one pseudorandom value.
      for (uint8_t replacement : {uint8_t{0x00}, uint8_t{0xFF}, static_cast<uint8_t>(next())}) {
        std::vector<uint8_t> d = *descriptor;
        d[i] = replacement;
        Fuzz(Input(d, Report(65, static_cast<uint8_t>(i))));
        std::vector<HidPreparsedData> collections;
        // Parses the mangled descriptor directly as well, counting the ones that still succeed for
        // the check after the loops.
        parsed += ParseHidReportDescriptor(d.data(), d.size(), &collections) ? 1 : 0;
      }
      // Truncation to the first i bytes; at i = 0 this is an empty descriptor.
      std::vector<uint8_t> cut(descriptor->begin(), descriptor->begin() + i);
      Fuzz(Input(cut, Report(9, 3)));
      std::vector<uint8_t> doubled = *descriptor;
      // Inserts a full copy of the descriptor at offset i, producing nested or repeated items.
      doubled.insert(doubled.begin() + i, descriptor->begin(), descriptor->end());
      Fuzz(Input(doubled, Report(65, 4)));
    }
  }
  // Some manglings must still be valid descriptors, or decoding was never reached.
  EXPECT_GT(parsed, 0u);
  // Pure noise.
  for (int round = 0; round < 200; ++round) {
    // Noise is 2 to 301 bytes and goes in without Input, so its first two bytes act as a length
    // that seldom matches what follows.
    std::vector<uint8_t> noise(2 + next() % 300);
    for (uint8_t& b : noise) b = static_cast<uint8_t>(next());
    Fuzz(noise);
  }
}

}  // namespace
