/*
 * Looks families up in kDeviceFamilies by kind row, device type, supported-table slot or search
 * key, returning the first matching row or nullptr. The static check lets row lookups index the
 * table directly.
 */
#include "device/DeviceFamilies.h"

namespace korvalen {

namespace {

constexpr bool RowsInKindOrder() {
  for (size_t i = 0; i < kDeviceFamilies.size(); ++i)
    if (ToInt(kDeviceFamilies[i].kindRow) != static_cast<int>(i)) return false;
  return true;
}
static_assert(RowsInKindOrder(), "each family sits at its kind row");

constexpr bool HasSlot(const FamilyVariant& v, int slot) {
  // A negative slot never matches, so the headset's eventSlot of -1 cannot be found by asking for
  // -1.
  return slot >= 0 && v.Exists() && (v.commandSlot == slot || v.eventSlot == slot);
}

}  // namespace

const DeviceFamily& FamilyAt(KindRow row) {
  return kDeviceFamilies[static_cast<size_t>(ToInt(row))];
}

const DeviceFamily* FamilyOfRow(int row) {
  if (row < 0 || row >= static_cast<int>(kDeviceFamilies.size())) return nullptr;
  return &kDeviceFamilies[static_cast<size_t>(row)];
}

const DeviceFamily* FamilyOfType(uint16_t deviceType) {
  for (const DeviceFamily& f : kDeviceFamilies)
    if ((f.wired.Exists() && f.wired.deviceType == deviceType) ||
        (f.wireless.Exists() && f.wireless.deviceType == deviceType))
      return &f;
  return nullptr;
}

const DeviceFamily* FamilyOfSlot(int slot) {
  for (const DeviceFamily& f : kDeviceFamilies)
    if (HasSlot(f.wired, slot) || HasSlot(f.wireless, slot)) return &f;
  return nullptr;
}

const DeviceFamily* FamilyOfSearchKey(uint16_t vendorId, uint16_t productId, uint16_t deviceType,
                                      uint16_t role) {
  for (const DeviceFamily& f : kDeviceFamilies)
    if (f.vendorId == vendorId && f.wired.productId == productId &&
        f.wired.deviceType == deviceType && role == kRoleCommand)
      return &f;
  return nullptr;
}

bool IsKeyboardType(uint16_t deviceType) {
  const DeviceFamily* f = FamilyOfType(deviceType);
  return f && f->kindRow == KindRow::Keyboard;
}

bool IsMouseType(uint16_t deviceType) {
  const DeviceFamily* f = FamilyOfType(deviceType);
  return f && f->kindRow == KindRow::Mouse;
}

bool IsWirelessType(uint16_t deviceType) {
  const DeviceFamily* f = FamilyOfType(deviceType);
  // A type that matches only a family's wired variant gives false.
  return f && f->wireless.Exists() && f->wireless.deviceType == deviceType;
}

int SyncModeOf(const DeviceFamily& family, uint8_t mode) {
  // The first match wins: for the keyboard's {5, 6, 23, 4, 28}, mode 23 gives 2 (flash) and mode 7
  // gives -1.
  for (int sync = 0; sync < kSyncModeCount; ++sync)
    if (family.syncModes[static_cast<size_t>(sync)] == mode) return sync;
  return -1;
}

}  // namespace korvalen
