/*
 * Packs the summary version and every device kind row into a fixed block of little-endian 32-bit
 * slots, four bytes each; slots after the last one written stay zero from the value-initialised
 * block.
 */
#include "app/DeviceSummary.h"

#include "device/DeviceTable.h"

namespace korvalen {
namespace {

constexpr std::array<int32_t, 4> kSummaryVersion = {2, 3, 0, 2};

void Put(DeviceSummary& block, size_t index, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  // Byte b of slot `index` lands at index*4+b, lowest byte first, so 258 (0x102) is written as 02
  // 01 00 00.
  for (size_t b = 0; b < 4; ++b) block[index * 4 + b] = static_cast<uint8_t>(v >> (8 * b));
}

}  // namespace

DeviceSummary BuildDeviceSummary() {
  DeviceSummary block{};
  size_t index = 0;
  for (int32_t part : kSummaryVersion) Put(block, index++, part);
  Put(block, index++, static_cast<int32_t>(kDeviceKinds.size()));
  for (const DeviceKind& kind : kDeviceKinds) {
    Put(block, index++, kind.vendorId);
    Put(block, index++, kind.productId);
    Put(block, index++, kind.deviceType);
  }
  return block;
}

}  // namespace korvalen
