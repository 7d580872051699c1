/*
 * Checks the 1024-byte summary block from BuildDeviceSummary, whose values DeviceSummaryValue
 * reads back by index as little-endian int32: seventeen values followed by zeros. The table tests
 * check that paired rows of SupportedDevices point at each other, and that each kind's search key
 * finds that kind and a command-role row.
 */
#include <gtest/gtest.h>

#include "app/DeviceSummary.h"
#include "device/DeviceTable.h"

namespace korvalen {
namespace {

TEST(DeviceSummaryTest, HoldsVersionKindsAndIdentitiesThenZeros) {
  const DeviceSummary block = BuildDeviceSummary();
  ASSERT_EQ(block.size(), 1024u);

  // Five leading values come first, then a vendor ID, a product ID and a number for each of four
  // devices: 5 + 4 × 3 = 17 values.
  const int32_t expected[] = {2,      3,      0, 2, 4,  //
                              0x320F, 0x221C, 2,        // mouse
                              0x320F, 0x8989, 1,        // keyboard
                              0x320F, 0x1004, 3,        // mouse pad
                              0x0C76, 0x1630, 7};       // headset
  const size_t used = std::size(expected);
  for (size_t i = 0; i < used; ++i) EXPECT_EQ(DeviceSummaryValue(block, i), expected[i]) << i;
  // Value i takes bytes 4i to 4i+3, so the zero run starts at byte 17 × 4 = 68.
  for (size_t i = used * 4; i < block.size(); ++i) ASSERT_EQ(block[i], 0) << "byte " << i;
}

TEST(DeviceSummaryTest, ValuesAreLittleEndianInt32) {
  const DeviceSummary block = BuildDeviceSummary();
  // Index 5 is the first vendor ID, 0x320F.
  EXPECT_EQ(block[20], 0x0F);
  EXPECT_EQ(block[21], 0x32);
  EXPECT_EQ(block[22], 0x00);
  EXPECT_EQ(block[23], 0x00);
  // Index 17 is past the last value.
  EXPECT_EQ(DeviceSummaryValue(block, 17), 0);
  // Index 256 would start at byte 1024, outside the block, and still reads as 0.
  EXPECT_EQ(DeviceSummaryValue(block, 256), 0);
}

TEST(DeviceTableTest, PartnerRowsAreMutualAndShareTheRole) {
  const auto& table = SupportedDevices();
  for (size_t i = 0; i < table.size(); ++i) {
    const DeviceIdentity& row = table[i];
    SCOPED_TRACE(i);
    // In the static table no row is connected yet and no row has a device path.
    EXPECT_EQ(row.connected, 0);
    EXPECT_TRUE(row.devicePath.empty());
    if (!row.paired) continue;
    ASSERT_LT(row.partnerIndex, table.size());
    const DeviceIdentity& partner = table[row.partnerIndex];
    EXPECT_EQ(partner.partnerIndex, i);
    EXPECT_EQ(partner.role, row.role);
    EXPECT_EQ(partner.collectionNumber, row.collectionNumber);
    EXPECT_NE(partner.productId, row.productId);
  }
}

TEST(DeviceTableTest, EveryKindSearchKeyFindsItsKindAndACommandRow) {
  const auto& table = SupportedDevices();
  for (size_t k = 0; k < kDeviceKinds.size(); ++k) {
    const DeviceKind& kind = kDeviceKinds[k];
    SCOPED_TRACE(std::string(kind.kindName));
    EXPECT_EQ(FindKind(kind.vendorId, kind.productId, kind.deviceType, kind.role),
              static_cast<int>(k));
    bool found = false;
    for (const DeviceIdentity& row : table)
      found |= row.vendorId == kind.vendorId && row.productId == kind.productId &&
               row.deviceType == kind.deviceType && row.role == kRoleCommand;
    EXPECT_TRUE(found);
  }
  // Wireless variants and event rows are no kind's primary slot.
  EXPECT_EQ(FindKind(0x320F, 0x221D, DeviceType::MouseWireless, kRoleCommand), -1);
  EXPECT_EQ(FindKind(0x320F, 0x221C, DeviceType::MouseWired, kRoleEvent), -1);
  EXPECT_EQ(FindKind(0x320F, 0x221C, DeviceType::KeyboardWired, kRoleCommand), -1);
}

}  // namespace
}  // namespace korvalen
