#pragma once
// The device summary block as korvalenctl shows it: decoded from the bytes GetDeviceSummary
// answers (see platform/DeviceSummaryBlock.h for its layout).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace korvalen::ctl {

struct CtlSummaryRow {
  int32_t vendorId = 0;
  int32_t productId = 0;
  int32_t deviceType = 0;
};

struct CtlDecodedSummary {
  size_t size = 0;  // bytes received; a block of another size than 1024 is still decoded
  std::array<int32_t, 4> version{};
  int32_t kindCount = 0;            // as the block states it
  std::vector<CtlSummaryRow> rows;  // as many as the count names and the block holds
};

CtlDecodedSummary DecodeDeviceSummary(const std::vector<uint8_t>& bytes);
// "2.3.0.2"
std::string SummaryVersionText(const CtlDecodedSummary& summary);

}  // namespace korvalen::ctl
