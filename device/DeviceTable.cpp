/*
 * Builds the supported-device table once from the family table: each existing variant of a family
 * fills its command row and, when it has one, its event row, at the slots the variant names.
 * Compile-time checks make the build fail unless the families fill every row exactly once and each
 * family has a kind. FindKind maps a search key to a family's kind row.
 */
#include "device/DeviceTable.h"

namespace korvalen {
namespace {

// Each family has exactly one kind-table entry.
static_assert(kDeviceKinds.size() == kDeviceFamilies.size());

// Every row of the supported-device table belongs to exactly one interface of one family.
constexpr bool EveryRowOnce() {
  std::array<int, kSupportedDeviceCount> uses{};
  auto use = [&uses](int slot) {
    if (slot < 0 || slot >= static_cast<int>(kSupportedDeviceCount)) return false;
    ++uses[static_cast<size_t>(slot)];
    return true;
  };
  for (const DeviceFamily& f : kDeviceFamilies) {
    for (const FamilyVariant* v : {&f.wired, &f.wireless}) {
      // A missing variant uses no rows.
      if (!v->Exists()) continue;
      if (!use(v->commandSlot)) return false;
      if (v->eventSlot >= 0 && !use(v->eventSlot)) return false;
    }
  }
  for (int n : uses)
    if (n != 1) return false;
  return true;
}
static_assert(EveryRowOnce(), "the families fill every supported-device row once");

DeviceIdentity Row(uint16_t vendorId, const FamilyVariant& variant, const InterfaceShape& shape,
                   uint16_t role, bool paired, int partner) {
  DeviceIdentity id;
  id.vendorId = vendorId;
  id.productId = variant.productId;
  id.interfaceNumber = shape.interfaceNumber;
  id.collectionNumber = shape.collectionNumber;
  id.deviceType = variant.deviceType;
  id.role = role;
  id.usagePage = shape.usagePage;
  id.usage = shape.usage;
  id.paired = paired ? 1 : 0;
  // Wired command slot 0 and wireless command slot 5 would give row 0 partner 5 and row 5 partner
  // 0; unpaired rows keep 0.
  id.partnerIndex = paired ? static_cast<uint16_t>(partner) : 0;
  return id;
}

std::array<DeviceIdentity, kSupportedDeviceCount> MakeTable() {
  std::array<DeviceIdentity, kSupportedDeviceCount> table{};
  for (const DeviceFamily& f : kDeviceFamilies) {
    // The two variants of a family are each other's partners, role by role.
    const bool paired = f.wired.Exists() && f.wireless.Exists();
    for (const FamilyVariant* v : {&f.wired, &f.wireless}) {
      if (!v->Exists()) continue;
      const FamilyVariant& partner = v == &f.wired ? f.wireless : f.wired;
      table[static_cast<size_t>(v->commandSlot)] =
          Row(f.vendorId, *v, f.command, kRoleCommand, paired, partner.commandSlot);
      if (v->eventSlot >= 0)
        table[static_cast<size_t>(v->eventSlot)] =
            Row(f.vendorId, *v, f.event, kRoleEvent, paired, partner.eventSlot);
    }
  }
  return table;
}

}  // namespace

const std::array<DeviceIdentity, kSupportedDeviceCount>& SupportedDevices() {
  // Built on the first call only; the function-local static makes that initialisation thread-safe.
  static const std::array<DeviceIdentity, kSupportedDeviceCount> table = MakeTable();
  return table;
}

int FindKind(uint16_t vendorId, uint16_t productId, uint16_t deviceType, uint16_t role) {
  const DeviceFamily* family = FamilyOfSearchKey(vendorId, productId, deviceType, role);
  // The family's kind row, not its kind index.
  return family ? ToInt(family->kindRow) : -1;
}

}  // namespace korvalen
