#pragma once
// The supported products: one row per HID interface that matters, made from the family table, and
// the kind tables, which are the family table's columns the main window builds panels from.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "device/DeviceFamilies.h"
#include "device/DeviceType.h"

namespace korvalen {

// Kind indices handed to the device objects.
constexpr int kKindKeyboard = ToInt(KindIndex::Keyboard);
constexpr int kKindMouse = ToInt(KindIndex::Mouse);
constexpr int kKindMousePad = ToInt(KindIndex::MousePad);
constexpr int kKindHeadset = ToInt(KindIndex::Headset);

struct DeviceIdentity {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t interfaceNumber = 0;
  uint16_t collectionNumber = 0;
  uint16_t deviceType = 0;
  uint16_t role = 0;
  uint16_t connected = 0;
  uint16_t usagePage = 0;
  uint16_t usage = 0;
  uint16_t paired = 0;
  uint16_t partnerIndex = 0;
  std::string devicePath;
};

constexpr size_t kSupportedDeviceCount = 11;

// The supported-device table in its fixed order (connected 0, path empty in every row): each
// family's interfaces at the rows its variants name, partners paired across the variants.
const std::array<DeviceIdentity, kSupportedDeviceCount>& SupportedDevices();

struct DeviceKind {
  std::string_view kindName;
  std::string_view listEntryLayout;
  std::string_view tabGroup;
  std::string_view powerContainer;
  // Search key of the family's primary slot.
  uint16_t vendorId;
  uint16_t productId;
  uint16_t deviceType;
  uint16_t role;
  int kindIndex;
};

// Parallel to the kind table, same row order.
struct KindLayout {
  int ledCount;
  int keyCount;
  int powerPolling;
  int mouseLedIndex;
  std::string_view deviceLayoutFile;
  std::string_view lightingFileStem;
};

constexpr DeviceKind KindOf(const DeviceFamily& f) {
  return {f.kindName,        kDeviceOptionLayout, kDeviceTabGroup, kPowerContainer,   f.vendorId,
          f.wired.productId, f.wired.deviceType,  kRoleCommand,    ToInt(f.kindIndex)};
}

constexpr KindLayout KindLayoutOf(const DeviceFamily& f) {
  return {f.ledCount,      f.keyCount,         f.powerPolling,
          f.mouseLedIndex, f.deviceLayoutFile, f.lightingFileStem};
}

inline constexpr std::array<DeviceKind, kKindCount> kDeviceKinds = {
    KindOf(kDeviceFamilies[0]), KindOf(kDeviceFamilies[1]), KindOf(kDeviceFamilies[2]),
    KindOf(kDeviceFamilies[3])};

inline constexpr std::array<KindLayout, kKindCount> kKindLayouts = {
    KindLayoutOf(kDeviceFamilies[0]), KindLayoutOf(kDeviceFamilies[1]),
    KindLayoutOf(kDeviceFamilies[2]), KindLayoutOf(kDeviceFamilies[3])};

// Kind row (not kind index) whose search key matches, first match; -1 when none.
int FindKind(uint16_t vendorId, uint16_t productId, uint16_t deviceType, uint16_t role);

}  // namespace korvalen
