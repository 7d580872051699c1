#pragma once
// How a listed HID interface becomes one of the supported interfaces: the candidate made of its
// fields (or of those read out of its path), the slot list that discovery fills and frees, the
// identity under which a product family is known, and the per-kind list icons and data files.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "device/DeviceTable.h"
#include "hid/HidBackend.h"

namespace korvalen {

// Each reads the hexadecimal number after its key ("vid_", "pid_", "&mi_", "&col"; the key is
// found without regard to case); 0 when the key is absent or nothing readable follows it.
uint16_t ParseVendorId(std::string_view path);
uint16_t ParseProductId(std::string_view path);
uint16_t ParseInterfaceNumber(std::string_view path);
uint16_t ParseCollectionNumber(std::string_view path);

// Vendor, product, interface and collection numbers from the path, and the path itself.
DeviceIdentity CandidateFromPath(std::string_view path);

// The same from a listed interface's own fields, with its usage page and usage; the path is kept
// only to open the interface and to be stored in the slot.
DeviceIdentity CandidateFromRecord(const HidInterfaceRecord& record);

// Equal in vendor, product, interface, collection, type, role, usage page and usage.
bool IsSameInterface(const DeviceIdentity& a, const DeviceIdentity& b);

// One copy of every supported-device row, in table order, each with its connected flag and the
// path of the interface that fills it.
using DeviceSlotList = std::array<DeviceIdentity, kSupportedDeviceCount>;

DeviceSlotList MakeSlotList();

// Not connected and without a path.
bool IsSlotFree(const DeviceIdentity& slot);

// First row with this vendor, product, type and role; -1 when none.
int FindSlot(uint16_t vendorId, uint16_t productId, uint16_t deviceType, uint16_t role);

// True when some row has the candidate's vendor, product, interface and collection numbers and a
// slot with those four values is free. Anything else is skipped without being opened.
bool IsCandidate(const DeviceSlotList& slots, const DeviceIdentity& candidate);

// For a probed candidate (vendor and product from the device, usage page and usage from its
// capabilities): copies type and role from the first matching row, then takes the first free
// matching slot, marks it connected and stores the path. False, with *slotIndex -1, when no row
// matches or every matching slot is taken.
bool ClaimSlot(DeviceSlotList& slots, DeviceIdentity& candidate, int* slotIndex);

// Frees a slot whose interface is gone; false for an index outside the list.
bool ReleaseSlot(DeviceSlotList& slots, int slotIndex);

// The wired command row of the slot's family: the identity its device object is known by. An
// index outside the list gives a default identity.
DeviceIdentity FamilyIdentity(const DeviceSlotList& slots, int slotIndex);

// The list entry's icon of a kind.
struct DeviceListIcon {
  std::string prefix;
  std::string normalImage;
  std::string selectedImage;
  std::string synchroNormalImage;
  std::string synchroSelectedImage;
  std::string nameTextId;
};

inline constexpr std::string_view kDeviceIconFolder = "common/device_ico/";

// Icon prefix by device type and variant; nullopt for a mouse pad of an unknown variant, whose
// entry keeps the icon it has.
std::optional<std::string> ListIconPrefix(uint16_t deviceType, uint16_t variant);

// The four images and the name text id of a prefix.
DeviceListIcon ListIconForPrefix(const std::string& prefix);

// ListIconPrefix then ListIconForPrefix.
std::optional<DeviceListIcon> ListIconFor(uint16_t deviceType, uint16_t variant);

// DefaultData/<kind name>.Json under the program folder; empty for a row outside the kind table.
std::string KindDefaultProfileFile(int kindRow);

// The per-user folder of a kind (created when missing); empty for a row outside the kind table.
std::string KindUserFolder(int kindRow);

}  // namespace korvalen
