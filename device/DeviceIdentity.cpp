/*
 * Recognises HID interfaces against the supported-device table and tracks which slots are taken. A
 * candidate built from a path or a record passes IsCandidate on four numbers; ClaimSlot then
 * matches six numbers, takes the table row's type and role and marks the first free matching slot,
 * and ReleaseSlot frees it again. FamilyIdentity maps a slot to the identity standing for its
 * family, and the icon and folder helpers turn a type or kind row into names.
 */
#include "device/DeviceIdentity.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "common/DataFolders.h"
#include "profile/ProfilePaths.h"

namespace korvalen {
namespace {

char Lower(char c) {
  // The cast keeps negative chars out of std::tolower, which accepts only unsigned char values or
  // EOF.
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Same conversion as "%x" (leading blanks, optional sign and 0x), without its undefined
// behaviour on overflow: an out-of-range number saturates before it is cut to 16 bits.
uint16_t ParseAfterKey(std::string_view path, std::string_view key) {
  // The key is matched case-insensitively; for a path holding "vid_320f&pid_8989" the vendor tail
  // is "320f&pid_8989", and strtoul stops at the '&', giving 0x320F. A missing key or an empty
  // tail gives 0.
  auto it = std::search(path.begin(), path.end(), key.begin(), key.end(),
                        [](char a, char b) { return Lower(a) == Lower(b); });
  if (it == path.end()) return 0;
  std::string tail(it + static_cast<std::ptrdiff_t>(key.size()), path.end());
  if (tail.empty()) return 0;
  return static_cast<uint16_t>(std::strtoul(tail.c_str(), nullptr, 16));
}

bool SameFourNumbers(const DeviceIdentity& a, const DeviceIdentity& b) {
  return a.vendorId == b.vendorId && a.productId == b.productId &&
         a.interfaceNumber == b.interfaceNumber && a.collectionNumber == b.collectionNumber;
}

bool SameSixNumbers(const DeviceIdentity& a, const DeviceIdentity& b) {
  return SameFourNumbers(a, b) && a.usagePage == b.usagePage && a.usage == b.usage;
}

bool IsWirelessVariant(uint16_t type) {
  // Only the mouse and keyboard receiver types count as wireless here.
  return type == DeviceType::MouseWireless || type == DeviceType::KeyboardWireless;
}

bool ValidIndex(int index) {
  return index >= 0 && index < static_cast<int>(kSupportedDeviceCount);
}

}  // namespace

uint16_t ParseVendorId(std::string_view path) {
  return ParseAfterKey(path, "vid_");
}
uint16_t ParseProductId(std::string_view path) {
  return ParseAfterKey(path, "pid_");
}
uint16_t ParseInterfaceNumber(std::string_view path) {
  return ParseAfterKey(path, "&mi_");
}
uint16_t ParseCollectionNumber(std::string_view path) {
  return ParseAfterKey(path, "&col");
}

DeviceIdentity CandidateFromPath(std::string_view path) {
  DeviceIdentity id;
  id.vendorId = ParseVendorId(path);
  id.productId = ParseProductId(path);
  id.interfaceNumber = ParseInterfaceNumber(path);
  id.collectionNumber = ParseCollectionNumber(path);
  // Usage page and usage keep their defaults because a path does not carry them, so only
  // four-number comparisons such as IsCandidate's can match such a candidate.
  id.devicePath = std::string(path);
  return id;
}

DeviceIdentity CandidateFromRecord(const HidInterfaceRecord& record) {
  DeviceIdentity id;
  id.vendorId = record.vendorId;
  id.productId = record.productId;
  id.interfaceNumber = record.interfaceNumber;
  id.collectionNumber = record.collectionNumber;
  id.usagePage = record.usagePage;
  id.usage = record.usage;
  id.devicePath = record.path;
  return id;
}

bool IsSameInterface(const DeviceIdentity& a, const DeviceIdentity& b) {
  // Path and connection state are ignored: two identities name the same interface when the six
  // numbers, the type and the role agree.
  return SameSixNumbers(a, b) && a.deviceType == b.deviceType && a.role == b.role;
}

DeviceSlotList MakeSlotList() {
  return SupportedDevices();
}

bool IsSlotFree(const DeviceIdentity& slot) {
  // A slot is free only when it is not connected and holds no path.
  return slot.connected == 0 && slot.devicePath.empty();
}

int FindSlot(uint16_t vendorId, uint16_t productId, uint16_t deviceType, uint16_t role) {
  const auto& table = SupportedDevices();
  for (size_t i = 0; i < table.size(); ++i) {
    const DeviceIdentity& row = table[i];
    if (row.vendorId == vendorId && row.productId == productId && row.deviceType == deviceType &&
        row.role == role)
      return static_cast<int>(i);
  }
  return -1;
}

bool IsCandidate(const DeviceSlotList& slots, const DeviceIdentity& candidate) {
  const auto& table = SupportedDevices();
  bool known = std::any_of(table.begin(), table.end(), [&](const DeviceIdentity& row) {
    return SameFourNumbers(row, candidate);
  });
  // The candidate must match a table row and also a free slot; a product whose matching slots are
  // all taken is no candidate.
  if (!known) return false;
  return std::any_of(slots.begin(), slots.end(), [&](const DeviceIdentity& slot) {
    return SameFourNumbers(slot, candidate) && IsSlotFree(slot);
  });
}

bool ClaimSlot(DeviceSlotList& slots, DeviceIdentity& candidate, int* slotIndex) {
  if (slotIndex) *slotIndex = -1;
  const auto& table = SupportedDevices();
  auto row = std::find_if(table.begin(), table.end(),
                          [&](const DeviceIdentity& r) { return SameSixNumbers(r, candidate); });
  if (row == table.end()) return false;
  // Type and role are copied before any free slot is searched for, so the candidate carries them
  // even when false is returned.
  candidate.deviceType = row->deviceType;
  candidate.role = row->role;
  for (size_t i = 0; i < slots.size(); ++i) {
    DeviceIdentity& slot = slots[i];
    // When several slots share the six numbers, the first free one is taken.
    if (!SameSixNumbers(slot, candidate) || !IsSlotFree(slot)) continue;
    slot.connected = 1;
    slot.devicePath = candidate.devicePath;
    if (slotIndex) *slotIndex = static_cast<int>(i);
    return true;
  }
  return false;
}

bool ReleaseSlot(DeviceSlotList& slots, int slotIndex) {
  // An out-of-range index changes nothing and gives false.
  if (!ValidIndex(slotIndex)) return false;
  slots[static_cast<size_t>(slotIndex)].connected = 0;
  slots[static_cast<size_t>(slotIndex)].devicePath.clear();
  return true;
}

DeviceIdentity FamilyIdentity(const DeviceSlotList& slots, int slotIndex) {
  if (!ValidIndex(slotIndex)) return DeviceIdentity{};
  const DeviceIdentity& start = slots[static_cast<size_t>(slotIndex)];
  // An event slot stands for its family through the first command slot with the same vendor,
  // product and type, or through that slot's partner when it is a paired wireless slot; without
  // such a slot, the event slot stands for itself.
  if (start.role == kRoleEvent) {
    for (const DeviceIdentity& slot : slots) {
      if (slot.vendorId != start.vendorId || slot.productId != start.productId ||
          slot.deviceType != start.deviceType || slot.role != kRoleCommand)
        continue;
      if (IsWirelessVariant(slot.deviceType) && slot.paired && ValidIndex(slot.partnerIndex))
        return slots[slot.partnerIndex];
      return slot;
    }
    return start;
  }
  if (start.role == kRoleCommand && IsWirelessVariant(start.deviceType) && start.paired &&
      ValidIndex(start.partnerIndex)) {
    const DeviceIdentity& partner = slots[start.partnerIndex];
    // Here the partner is used only when it points back at this slot; otherwise the command slot
    // stands for itself.
    if (partner.partnerIndex == slotIndex) return partner;
  }
  return start;
}

namespace {

// Icon kinds of products that are no supported family; their entries still get an icon.
constexpr uint16_t kOtherHeadsetIconType = 4;
constexpr uint16_t kHubIconType = 5;

}  // namespace

std::optional<std::string> ListIconPrefix(uint16_t deviceType, uint16_t variant) {
  // An entry shows the type of its family's primary variant.
  for (const DeviceFamily& family : kDeviceFamilies) {
    // Families are matched on the wired type only, so a receiver type falls through to the
    // fallbacks below.
    if (family.wired.deviceType != deviceType) continue;
    const ListIconRule& rule = family.listIcon;
    if (!rule.anyVariant.empty()) return std::string(rule.anyVariant);
    // For the mouse pad, variant 1 gives "soft_mp", while variant 2 gives nullopt, and ListIconFor
    // then returns no icon.
    if (variant < rule.byVariant.size() && !rule.byVariant[variant].empty())
      return std::string(rule.byVariant[variant]);
    return std::nullopt;
  }
  if (deviceType == kOtherHeadsetIconType) return "hd";
  if (deviceType == kHubIconType) return "hub";
  return "unknow";
}

DeviceListIcon ListIconForPrefix(const std::string& prefix) {
  const std::string base = std::string(kDeviceIconFolder) + prefix;
  DeviceListIcon icon;
  icon.prefix = prefix;
  icon.normalImage = base + "_device_normal.png";
  icon.selectedImage = base + "_device_selected.png";
  icon.synchroNormalImage = base + "_device_synchro_normal.png";
  icon.synchroSelectedImage = base + "_device_synchro_selected.png";
  // Prefix "kb" yields kDeviceIconFolder + "kb_device_normal.png" and the text id
  // "kb_device_name_text".
  icon.nameTextId = prefix + "_device_name_text";
  return icon;
}

std::optional<DeviceListIcon> ListIconFor(uint16_t deviceType, uint16_t variant) {
  std::optional<std::string> prefix = ListIconPrefix(deviceType, variant);
  if (!prefix) return std::nullopt;
  return ListIconForPrefix(*prefix);
}

std::string KindDefaultProfileFile(int kindRow) {
  const DeviceFamily* family = FamilyOfRow(kindRow);
  // A row outside the table gives an empty string; row 1 uses the kind name "keyboard".
  return family ? DefaultProfilePathOf(family->kindName) : std::string();
}

std::string KindUserFolder(int kindRow) {
  const DeviceFamily* family = FamilyOfRow(kindRow);
  return family ? KindDataFolder(std::string(family->kindName)) : std::string();
}

}  // namespace korvalen
