#pragma once
// Shared set-up of the simulator tests: a backend on a virtual clock and transfers through the
// program's HID seam only.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "hid/HidBackend.h"
#include "sim/SimClock.h"
#include "sim/SimCommandFrame.h"
#include "sim/SimulatedHidBackend.h"

namespace korvalen::sim::testing {

// Byte `index` of a report, or -1 when the report is shorter (nothing came, or a short one).
inline int At(const std::vector<uint8_t>& report, size_t index) {
  return index < report.size() ? report[index] : -1;
}

class SimTest : public ::testing::Test {
 protected:
  std::shared_ptr<VirtualClock> clock_ = std::make_shared<VirtualClock>();
  std::shared_ptr<SimulatedHidBackend> backend_ = std::make_shared<SimulatedHidBackend>(clock_);

  std::shared_ptr<IHidConnection> OpenRw(const std::string& path) {
    return backend_->Open(path, true, true, false);
  }

  // One report read with the given time-out; empty when nothing came.
  static std::vector<uint8_t> ReadReport(IHidConnection& c, int timeoutMs = 1000) {
    std::vector<uint8_t> buffer(64, 0);
    const HidIoResult r = c.Read(buffer.data(), buffer.size(), timeoutMs);
    if (r.status != HidIoStatus::Ok) return {};
    buffer.resize(r.transferred);
    return buffer;
  }

  // Writes one frame and reads the next report.
  static std::vector<uint8_t> Transact(IHidConnection& c, const std::vector<uint8_t>& frame,
                                       int timeoutMs = 1000) {
    const HidIoResult w = c.Write(frame.data(), frame.size(), timeoutMs);
    if (w.status != HidIoStatus::Ok) return {};
    return ReadReport(c, timeoutMs);
  }

  static std::vector<uint8_t> Data(const std::vector<uint8_t>& answer, size_t length) {
    if (answer.size() < kFrameDataOffset + length) return {};
    return {answer.begin() + kFrameDataOffset, answer.begin() + kFrameDataOffset + length};
  }
};

// The identity rule's reading of a path field: the hex number after `key`, case-insensitive.
inline unsigned PathField(const std::string& path, const std::string& key) {
  std::string lower = path;
  for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  const size_t at = lower.find(key);
  if (at == std::string::npos) return 0;
  unsigned value = 0;
  std::sscanf(lower.c_str() + at + key.size(), "%x", &value);
  return value;
}

}  // namespace korvalen::sim::testing
