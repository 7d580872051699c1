#pragma once
// The headset's LED controller: 17-byte output reports that each set one colour channel of one
// half of the 13 LEDs, in one of two LED banks (0x22 and 0x44).

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvalen::sim {

constexpr size_t kHeadsetReportSize = 17;
constexpr int kHeadsetLeds = 13;
constexpr size_t kHeadsetReportLog = 24;

struct SimHeadsetLeds {
  // [bank][channel][led]; bank 0 is 0x22, bank 1 is 0x44; channel 0 red, 1 green, 2 blue.
  std::array<std::array<std::array<uint8_t, kHeadsetLeds>, 3>, 2> colour{};
  // The last kHeadsetReportLog output reports as they arrived, oldest first (two whole frames).
  std::vector<std::vector<uint8_t>> reports;
  int reportsTaken = 0;
  int reportsIgnored = 0;  // unknown bank or channel selector
};

// Applies one output report (report ID first) and logs it; false when the report is not one of
// the twelve.
bool ApplyHeadsetReport(SimHeadsetLeds& leds, const std::vector<uint8_t>& report);

}  // namespace korvalen::sim
