#pragma once
// The block that tells the vendor's tool window which products this program serves.

#include <array>
#include <cstddef>
#include <cstdint>

namespace korvalen {

constexpr size_t kDeviceSummarySize = 1024;
// Tag of the block when it travels as copy data.
constexpr uintptr_t kDeviceSummaryDataTag = 5;

using DeviceSummary = std::array<uint8_t, kDeviceSummarySize>;

// Little-endian int32 values: the four version bytes, the kind count, then vendor ID, product ID
// and device type of every kind row; zero after the last value.
DeviceSummary BuildDeviceSummary();

// The int32 at `index` of a summary block (little-endian); tests and readers of the block.
int32_t DeviceSummaryValue(const DeviceSummary& summary, size_t index);

}  // namespace korvalen
