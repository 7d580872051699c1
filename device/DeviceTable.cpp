#include "device/DeviceTable.h"

namespace korvalen {
namespace {

DeviceIdentity Row(uint16_t vid, uint16_t pid, uint16_t mi, uint16_t col, uint16_t type,
                   uint16_t role, uint16_t usagePage, uint16_t usage, uint16_t paired,
                   uint16_t partner) {
  DeviceIdentity id;
  id.vendorId = vid;
  id.productId = pid;
  id.interfaceNumber = mi;
  id.collectionNumber = col;
  id.deviceType = type;
  id.role = role;
  id.usagePage = usagePage;
  id.usage = usage;
  id.paired = paired;
  id.partnerIndex = partner;
  return id;
}

}  // namespace

const std::array<DeviceIdentity, kSupportedDeviceCount>& SupportedDevices() {
  using T = DeviceType;
  static const std::array<DeviceIdentity, kSupportedDeviceCount> table = {
      Row(0x320F, 0x8989, 1, 4, T::KeyboardWired, kRoleCommand, 0xFF1C, 0x92, 1, 2),
      Row(0x320F, 0x8989, 1, 3, T::KeyboardWired, kRoleEvent, 0x000C, 0x01, 1, 3),
      Row(0x320F, 0x505E, 1, 4, T::KeyboardWireless, kRoleCommand, 0xFF1C, 0x92, 1, 0),
      Row(0x320F, 0x505E, 1, 3, T::KeyboardWireless, kRoleEvent, 0x000C, 0x01, 1, 1),
      Row(0x320F, 0x221C, 1, 4, T::MouseWired, kRoleCommand, 0xFF1C, 0x92, 1, 6),
      Row(0x320F, 0x221C, 1, 3, T::MouseWired, kRoleEvent, 0x000C, 0x01, 1, 7),
      Row(0x320F, 0x221D, 1, 4, T::MouseWireless, kRoleCommand, 0xFF1C, 0x92, 1, 4),
      Row(0x320F, 0x221D, 1, 3, T::MouseWireless, kRoleEvent, 0x000C, 0x01, 1, 5),
      Row(0x320F, 0x1004, 1, 4, T::MousePad, kRoleCommand, 0xFF1C, 0x92, 0, 0),
      Row(0x320F, 0x1004, 1, 3, T::MousePad, kRoleEvent, 0x000C, 0x01, 0, 0),
      // The headset's only interface is a consumer-control collection, yet it is the command one.
      Row(0x0C76, 0x1630, 3, 0, T::Headset, kRoleCommand, 0x000C, 0x01, 0, 0),
  };
  return table;
}

int FindKind(uint16_t vendorId, uint16_t productId, uint16_t deviceType, uint16_t role) {
  for (size_t i = 0; i < kDeviceKinds.size(); ++i) {
    const DeviceKind& k = kDeviceKinds[i];
    if (k.vendorId == vendorId && k.productId == productId && k.deviceType == deviceType &&
        k.role == role)
      return static_cast<int>(i);
  }
  return -1;
}

}  // namespace korvalen
