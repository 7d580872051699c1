// The family table and what is made from it: the supported-device table row by row, kind rows
// and kind indices, lookups by type, slot and search key, the type helpers, the synchronisation
// mode maps, the kind tables and the profile paths.

#include <gtest/gtest.h>

#include <string>

#include "device/DeviceFamilies.h"
#include "device/DeviceTable.h"
#include "profile/ProfilePaths.h"

namespace korvalen {
namespace {

// The supported-device table as it must come out of the family table.
TEST(DeviceFamiliesTest, SupportedDeviceTableRowByRow) {
  // One expected table row, with fields in the order they are checked against DeviceIdentity.
  struct Row {
    uint16_t vid, pid, mi, col, type, role, usagePage, usage, paired, partner;
  };
  // Rows marked paired name each other through partner: 0 and 2, 1 and 3, 4 and 6, 5 and 7. Each
  // pair joins the same collection of the two products 0x8989 and 0x505E, or 0x221C and 0x221D.
  // Unpaired rows have partner 0.
  const Row expected[kSupportedDeviceCount] = {
      {0x320F, 0x8989, 1, 4, 1, 0, 0xFF1C, 0x92, 1, 2},
      {0x320F, 0x8989, 1, 3, 1, 255, 0x000C, 0x01, 1, 3},
      {0x320F, 0x505E, 1, 4, 9, 0, 0xFF1C, 0x92, 1, 0},
      {0x320F, 0x505E, 1, 3, 9, 255, 0x000C, 0x01, 1, 1},
      {0x320F, 0x221C, 1, 4, 2, 0, 0xFF1C, 0x92, 1, 6},
      {0x320F, 0x221C, 1, 3, 2, 255, 0x000C, 0x01, 1, 7},
      {0x320F, 0x221D, 1, 4, 6, 0, 0xFF1C, 0x92, 1, 4},
      {0x320F, 0x221D, 1, 3, 6, 255, 0x000C, 0x01, 1, 5},
      {0x320F, 0x1004, 1, 4, 3, 0, 0xFF1C, 0x92, 0, 0},
      {0x320F, 0x1004, 1, 3, 3, 255, 0x000C, 0x01, 0, 0},
      {0x0C76, 0x1630, 3, 0, 7, 0, 0x000C, 0x01, 0, 0},
  };
  const auto& table = SupportedDevices();
  for (size_t i = 0; i < kSupportedDeviceCount; ++i) {
    SCOPED_TRACE(i);
    const Row& e = expected[i];
    const DeviceIdentity& r = table[i];
    EXPECT_EQ(r.vendorId, e.vid);
    EXPECT_EQ(r.productId, e.pid);
    EXPECT_EQ(r.interfaceNumber, e.mi);
    EXPECT_EQ(r.collectionNumber, e.col);
    EXPECT_EQ(r.deviceType, e.type);
    EXPECT_EQ(r.role, e.role);
    EXPECT_EQ(r.usagePage, e.usagePage);
    EXPECT_EQ(r.usage, e.usage);
    EXPECT_EQ(r.paired, e.paired);
    EXPECT_EQ(r.partnerIndex, e.partner);
    // Every row starts unconnected and with an empty path.
    EXPECT_EQ(r.connected, 0);
    EXPECT_TRUE(r.devicePath.empty());
  }
}

// Kind row and kind index number the families differently.
TEST(DeviceFamiliesTest, KindRowsAndKindIndicesAreTwoOrders) {
  // The two numberings disagree. By row, mouse is 0 and keyboard 1; by index, keyboard is 0 and
  // mouse 1. MousePad and Headset are 2 and 3 in both.
  struct Case {
    KindRow row;
    const char* name;
    KindIndex index;
    int rowNumber, indexNumber;
  };
  const Case cases[] = {{KindRow::Mouse, "mouse", KindIndex::Mouse, 0, 1},
                        {KindRow::Keyboard, "keyboard", KindIndex::Keyboard, 1, 0},
                        {KindRow::MousePad, "MousePad", KindIndex::MousePad, 2, 2},
                        {KindRow::Headset, "HD", KindIndex::Headset, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DeviceFamily& family = FamilyAt(c.row);
    EXPECT_EQ(family.kindName, c.name);
    EXPECT_EQ(family.kindIndex, c.index);
    EXPECT_EQ(ToInt(family.kindRow), c.rowNumber);
    EXPECT_EQ(ToInt(family.kindIndex), c.indexNumber);
    // The lookup from a row number returns the very same family object, compared by address. Row
    // numbers -1 and 4 give nullptr.
    EXPECT_EQ(FamilyOfRow(c.rowNumber), &family);
    // The kind tables are the family table's columns.
    const DeviceKind& kind = kDeviceKinds[static_cast<size_t>(c.rowNumber)];
    EXPECT_EQ(kind.kindName, c.name);
    EXPECT_EQ(kind.kindIndex, c.indexNumber);
    EXPECT_EQ(kKindLayouts[static_cast<size_t>(c.rowNumber)].ledCount, family.ledCount);
  }
  EXPECT_EQ(FamilyOfRow(-1), nullptr);
  EXPECT_EQ(FamilyOfRow(4), nullptr);
}

// LED count, key count and power polling per family. All four families have mouseLedIndex -1 and
// share the lighting file stem, and only the headset has deviceKnowsKindRow false.
TEST(DeviceFamiliesTest, PanelColumnsPerFamily) {
  struct Case {
    KindRow row;
    int leds, keys, polling;
    const char* layout;
    bool knowsKindRow;
  };
  const Case cases[] = {
      {KindRow::Mouse, 15, 11, 1, "XML/DeviceXml/mousedevice.xml", true},
      {KindRow::Keyboard, 170, 170, 1, "XML/DeviceXml/keyboarddevice.xml", true},
      {KindRow::MousePad, 15, 0, 0, "XML/DeviceXml/mousepaddevice.xml", true},
      {KindRow::Headset, 13, 0, 0, "XML/DeviceXml/hs6533device.xml", false},
  };
  for (const Case& c : cases) {
    const DeviceFamily& f = FamilyAt(c.row);
    SCOPED_TRACE(std::string(f.kindName));
    EXPECT_EQ(f.ledCount, c.leds);
    EXPECT_EQ(f.keyCount, c.keys);
    EXPECT_EQ(f.powerPolling, c.polling);
    EXPECT_EQ(f.mouseLedIndex, -1);
    EXPECT_EQ(f.deviceLayoutFile, c.layout);
    EXPECT_EQ(f.lightingFileStem, "qermo_light");
    EXPECT_EQ(f.deviceKnowsKindRow, c.knowsKindRow);
  }
}

// Each named type maps to its family and to the keyboard, mouse and wireless flags. The numbers 0,
// 4, 5 and 255, none of them a type in the supported table, map to no family and every flag false.
TEST(DeviceFamiliesTest, TypesFindTheirFamilyAndVariant) {
  struct Case {
    uint16_t type;
    const DeviceFamily* family;
    bool keyboard, mouse, wireless;
  };
  const DeviceFamily* kb = &FamilyAt(KindRow::Keyboard);
  const DeviceFamily* ms = &FamilyAt(KindRow::Mouse);
  const Case cases[] = {
      {DeviceType::KeyboardWired, kb, true, false, false},
      {DeviceType::KeyboardWireless, kb, true, false, true},
      {DeviceType::MouseWired, ms, false, true, false},
      {DeviceType::MouseWireless, ms, false, true, true},
      {DeviceType::MousePad, &FamilyAt(KindRow::MousePad), false, false, false},
      {DeviceType::Headset, &FamilyAt(KindRow::Headset), false, false, false},
      {0, nullptr, false, false, false},
      {4, nullptr, false, false, false},
      {5, nullptr, false, false, false},
      {255, nullptr, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(FamilyOfType(c.type), c.family);
    EXPECT_EQ(IsKeyboardType(c.type), c.keyboard);
    EXPECT_EQ(IsMouseType(c.type), c.mouse);
    EXPECT_EQ(IsWirelessType(c.type), c.wireless);
  }
}

// Each slot's family must equal the family of its row's type. That family's wired command slot
// must hold a command-role row of the family's wired type, which FindKind maps back to the
// family's row number. Slots -1 and kSupportedDeviceCount give nullptr.
TEST(DeviceFamiliesTest, EveryRowBelongsToTheFamilyOfItsType) {
  const auto& table = SupportedDevices();
  for (int slot = 0; slot < static_cast<int>(kSupportedDeviceCount); ++slot) {
    SCOPED_TRACE(slot);
    const DeviceFamily* family = FamilyOfSlot(slot);
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(family, FamilyOfType(table[static_cast<size_t>(slot)].deviceType));
    // Its primary slot is the family's wired command row, the family identity.
    const DeviceIdentity& primary = table[static_cast<size_t>(family->wired.commandSlot)];
    EXPECT_EQ(primary.role, kRoleCommand);
    EXPECT_EQ(primary.deviceType, family->wired.deviceType);
    EXPECT_EQ(FindKind(primary.vendorId, primary.productId, primary.deviceType, primary.role),
              ToInt(family->kindRow));
  }
  EXPECT_EQ(FamilyOfSlot(-1), nullptr);
  EXPECT_EQ(FamilyOfSlot(static_cast<int>(kSupportedDeviceCount)), nullptr);
}

// The mode of each family for breathing, static, flash, spectrum and off, and back.
TEST(DeviceFamiliesTest, SynchronisationModesMapBothWays) {
  // A family's modes are listed in the order breathing, static, flash, spectrum, off. SyncModeOf
  // returns a mode's position in that list, so keyboard mode 23 gives 2, for flash.
  struct Case {
    KindRow row;
    std::array<uint8_t, kSyncModeCount> modes;
    uint8_t unmapped;
  };
  const Case cases[] = {{KindRow::Keyboard, {5, 6, 23, 4, 28}, 7},
                        {KindRow::Mouse, {2, 3, 4, 1, 9}, 8},
                        {KindRow::MousePad, {2, 3, 4, 1, 8}, 9},
                        {KindRow::Headset, {2, 3, 4, 1, 8}, 0}};
  for (const Case& c : cases) {
    const DeviceFamily& f = FamilyAt(c.row);
    SCOPED_TRACE(std::string(f.kindName));
    EXPECT_EQ(f.syncModes, c.modes);
    for (int sync = 0; sync < kSyncModeCount; ++sync)
      EXPECT_EQ(SyncModeOf(f, c.modes[static_cast<size_t>(sync)]), sync);
    // A mode missing from the list, such as 7 for the keyboard or 0 for the headset, gives -1.
    EXPECT_EQ(SyncModeOf(f, c.unmapped), -1);
  }
}

// The folder is prefixed exactly as given and ".Json" is appended, so an empty folder leaves
// "p.Json".
TEST(ProfilePathsTest, UserFolderIdentifierAndExtension) {
  EXPECT_EQ(ProfileFilePath("/home/u/.local/share/KORVALEN/mouse/", "2026_01_02"),
            "/home/u/.local/share/KORVALEN/mouse/2026_01_02.Json");
  EXPECT_EQ(ProfileFilePath("", "p"), "p.Json");
}

}  // namespace
}  // namespace korvalen
