#pragma once
// The block that tells the vendor's tool window which products this program serves, as it
// travels over the program bus. The program fills it; the bus only carries it.

#include <array>
#include <cstddef>
#include <cstdint>

namespace korvalen {

constexpr size_t kDeviceSummarySize = 1024;
// Tag of the block when it travels as copy data.
constexpr uintptr_t kDeviceSummaryDataTag = 5;

using DeviceSummary = std::array<uint8_t, kDeviceSummarySize>;

// The int32 at `index` of a summary block (little-endian); 0 past its end.
inline int32_t DeviceSummaryValue(const DeviceSummary& summary, size_t index) {
  if ((index + 1) * 4 > summary.size()) return 0;
  uint32_t v = 0;
  for (size_t b = 0; b < 4; ++b) v |= static_cast<uint32_t>(summary[index * 4 + b]) << (8 * b);
  return static_cast<int32_t>(v);
}

}  // namespace korvalen
