/*
 * Decodes headset LED output reports. Every report is first logged into a window of the last
 * kHeadsetReportLog, valid or not. Byte 1 picks the bank, byte 2 in 0xAA..0xAF picks the channel
 * and the half, and the bytes from offset 4 fill that half's LEDs.
 */
#include "sim/SimHeadsetFirmware.h"

#include <cstddef>

#include "sim/SimReportDescriptors.h"

namespace korvalen::sim {

namespace {
constexpr int kFirstHalf = 7;  // LEDs 0..6; the second half is 7..12
constexpr size_t kDataOffset = 4;
}  // namespace

bool ApplyHeadsetReport(SimHeadsetLeds& leds, const std::vector<uint8_t>& report) {
  leds.reports.push_back(report);
  if (leds.reports.size() > kHeadsetReportLog) leds.reports.erase(leds.reports.begin());
  if (report.size() < kHeadsetReportSize || report[0] != kHeadsetReportId) {
    ++leds.reportsIgnored;
    return false;
  }
  int bank = -1;
  if (report[1] == 0x22) bank = 0;
  if (report[1] == 0x44) bank = 1;
  const uint8_t selector = report[2];
  if (bank < 0 || selector < 0xAA || selector > 0xAF) {
    ++leds.reportsIgnored;
    return false;
  }
  // Example: selector 0xAE gives channel (0xAE - 0xAA) % 3 = 1 (green), and since it is at least
  // 0xAD, the second half: LEDs 7..12 from bytes 4..9.
  const int channel = (selector - 0xAA) % 3;
  const bool secondHalf = selector >= 0xAD;
  const int first = secondHalf ? kFirstHalf : 0;
  const int count = secondHalf ? kHeadsetLeds - kFirstHalf : kFirstHalf;
  for (int i = 0; i < count; ++i) {
    leds.colour[bank][channel][first + i] = report[kDataOffset + i];
  }
  ++leds.reportsTaken;
  return true;
}

}  // namespace korvalen::sim
