#pragma once
// The product families, one row each: the interfaces by which a family is recognised, its place
// in the main window's kind table and its kind index, the files and sizes of its panel, its list
// icon, its power polling, its data folder and its modes for the lighting synchronisation. Every
// per-family fact of the device tables, the identity rules and the main window reads from here.

#include <array>
#include <cstdint>
#include <string_view>

#include "device/DeviceType.h"

namespace korvalen {

// A family's row in the kind table (mouse, keyboard, mouse pad, headset): the order the main
// window keeps its device lists in and that message 3331 carries.
enum class KindRow : int { Mouse = 0, Keyboard = 1, MousePad = 2, Headset = 3 };
// What the device object and the shared data files (lighting and profile lists) index a family
// by (keyboard, mouse, mouse pad, headset).
enum class KindIndex : int { Keyboard = 0, Mouse = 1, MousePad = 2, Headset = 3 };

constexpr int ToInt(KindRow row) {
  return static_cast<int>(row);
}
constexpr int ToInt(KindIndex index) {
  return static_cast<int>(index);
}

// The numbers of a HID interface: from its path (interface, collection) and its top-level
// collection (usage page, usage).
struct InterfaceShape {
  uint16_t interfaceNumber;
  uint16_t collectionNumber;
  uint16_t usagePage;
  uint16_t usage;
};

inline constexpr InterfaceShape kVendorCommandInterface{1, 4, 0xFF1C, 0x92};
inline constexpr InterfaceShape kConsumerEventInterface{1, 3, 0x000C, 0x01};

// One way a family is plugged in: on its cable, or through its receiver.
struct FamilyVariant {
  uint16_t productId = 0;  // 0: the family has no such variant
  uint16_t deviceType = 0;
  int commandSlot = -1;  // row of its command interface in the supported-device table
  int eventSlot = -1;    // row of its event interface; -1: it has none

  constexpr bool Exists() const { return productId != 0; }
};

// The list entry's icon prefix: the same for every variant, or one per variant 0 and 1 (any
// other variant keeps the icon the entry has).
struct ListIconRule {
  std::string_view anyVariant;
  std::array<std::string_view, 2> byVariant{};
};

// Synchronisation modes: 0 breathing, 1 static, 2 flash, 3 spectrum, 4 off.
inline constexpr int kSyncModeCount = 5;

struct DeviceFamily {
  std::string_view kindName;   // also the name of its default profile and of its data folders
  std::string_view threadTag;  // in the names of the family's threads ("kv-io-kbd")
  KindRow kindRow;
  KindIndex kindIndex;
  uint16_t vendorId;
  // The wired variant is the family's primary: its command row is the family identity and its
  // vendor, product and type are the kind's search key (role 0).
  FamilyVariant wired;
  FamilyVariant wireless;
  InterfaceShape command;
  InterfaceShape event;
  // The panel.
  std::string_view deviceLayoutFile;
  std::string_view lightingFileStem;
  int ledCount;
  int keyCount;
  int powerPolling;   // 1: the list entry polls the power state
  int mouseLedIndex;  // handed to the mouse device only; -1: none
  // The headset's device keeps kind row -1: it never takes part in message 3331.
  bool deviceKnowsKindRow;
  ListIconRule listIcon;
  uint16_t listIconVariant;  // the search key's last value
  // The family's own mode for each synchronisation mode.
  std::array<uint8_t, kSyncModeCount> syncModes;
};

inline constexpr std::string_view kDeviceOptionLayout = "XML/CustomControlXML/DeviceOption.xml";
inline constexpr std::string_view kPowerPanelLayout = "XML/CustomControlXML/MpDevicePower.xml";
inline constexpr std::string_view kDeviceTabGroup = "tab_header_device";
inline constexpr std::string_view kPowerContainer = "device_power_switch";

constexpr size_t kKindCount = 4;

// In kind-row order.
inline constexpr std::array<DeviceFamily, kKindCount> kDeviceFamilies = {{
    {.kindName = "mouse",
     .threadTag = "mouse",
     .kindRow = KindRow::Mouse,
     .kindIndex = KindIndex::Mouse,
     .vendorId = 0x320F,
     .wired = {0x221C, DeviceType::MouseWired, 4, 5},
     .wireless = {0x221D, DeviceType::MouseWireless, 6, 7},
     .command = kVendorCommandInterface,
     .event = kConsumerEventInterface,
     .deviceLayoutFile = "XML/DeviceXml/mousedevice.xml",
     .lightingFileStem = "qermo_light",
     .ledCount = 15,
     .keyCount = 11,
     .powerPolling = 1,
     .mouseLedIndex = -1,
     .deviceKnowsKindRow = true,
     .listIcon = {"ms"},
     .listIconVariant = 0,
     .syncModes = {2, 3, 4, 1, 9}},
    {.kindName = "keyboard",
     .threadTag = "kbd",
     .kindRow = KindRow::Keyboard,
     .kindIndex = KindIndex::Keyboard,
     .vendorId = 0x320F,
     .wired = {0x8989, DeviceType::KeyboardWired, 0, 1},
     .wireless = {0x505E, DeviceType::KeyboardWireless, 2, 3},
     .command = kVendorCommandInterface,
     .event = kConsumerEventInterface,
     .deviceLayoutFile = "XML/DeviceXml/keyboarddevice.xml",
     .lightingFileStem = "qermo_light",
     .ledCount = 170,
     .keyCount = 170,
     .powerPolling = 1,
     .mouseLedIndex = -1,
     .deviceKnowsKindRow = true,
     .listIcon = {"kb"},
     .listIconVariant = 0,
     .syncModes = {5, 6, 23, 4, 28}},
    {.kindName = "MousePad",
     .threadTag = "pad",
     .kindRow = KindRow::MousePad,
     .kindIndex = KindIndex::MousePad,
     .vendorId = 0x320F,
     .wired = {0x1004, DeviceType::MousePad, 8, 9},
     .wireless = {},
     .command = kVendorCommandInterface,
     .event = kConsumerEventInterface,
     .deviceLayoutFile = "XML/DeviceXml/mousepaddevice.xml",
     .lightingFileStem = "qermo_light",
     .ledCount = 15,
     .keyCount = 0,
     .powerPolling = 0,
     .mouseLedIndex = -1,
     .deviceKnowsKindRow = true,
     .listIcon = {"", {"hard_mp", "soft_mp"}},
     .listIconVariant = 0,
     .syncModes = {2, 3, 4, 1, 8}},
    // The headset's only interface is a consumer-control collection, yet it is the command one.
    {.kindName = "HD",
     .threadTag = "hs",
     .kindRow = KindRow::Headset,
     .kindIndex = KindIndex::Headset,
     .vendorId = 0x0C76,
     .wired = {0x1630, DeviceType::Headset, 10, -1},
     .wireless = {},
     .command = {3, 0, 0x000C, 0x01},
     .event = {},
     .deviceLayoutFile = "XML/DeviceXml/hs6533device.xml",
     .lightingFileStem = "qermo_light",
     .ledCount = 13,
     .keyCount = 0,
     .powerPolling = 0,
     .mouseLedIndex = -1,
     .deviceKnowsKindRow = false,
     .listIcon = {"hd"},
     .listIconVariant = 0,
     .syncModes = {2, 3, 4, 1, 8}},
}};

const DeviceFamily& FamilyAt(KindRow row);
// nullptr for a row outside the table.
const DeviceFamily* FamilyOfRow(int row);
// The family of either variant's device type; nullptr for any other code.
const DeviceFamily* FamilyOfType(uint16_t deviceType);
// The family one of whose interfaces is row `slot` of the supported-device table.
const DeviceFamily* FamilyOfSlot(int slot);
// The family whose search key (vendor, wired product, wired type, role 0) this is.
const DeviceFamily* FamilyOfSearchKey(uint16_t vendorId, uint16_t productId, uint16_t deviceType,
                                      uint16_t role);

bool IsKeyboardType(uint16_t deviceType);
bool IsMouseType(uint16_t deviceType);
// The receiver variant of a family (keyboard 9, mouse 6).
bool IsWirelessType(uint16_t deviceType);

// The synchronisation mode of one of the family's modes; -1 when that mode has none.
int SyncModeOf(const DeviceFamily& family, uint8_t mode);

}  // namespace korvalen
