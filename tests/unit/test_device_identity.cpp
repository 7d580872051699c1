/*
 * Tests how HID device identities are read from interface paths, and how a fixed table of
 * supported interfaces becomes a slot list that discovery fills. Parsing pulls the vid_, pid_,
 * &mi_ and &col keys out of a path as hex. IsCandidate first checks an identity built from a path
 * or record against free rows. ClaimSlot then matches it together with its probed usage page and
 * usage, and marks the row connected until ReleaseSlot frees it. FamilyIdentity maps a slot to a
 * partner row, and the last tests cover list icon names and per-kind profile files and folders.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/DataFolders.h"
#include "device/DeviceIdentity.h"

namespace korvalen {
namespace {

// Paths as the hidraw backend synthesises them for each row of the table.
const char* const kKeyboardCommandPath = "/dev/hidraw3#vid_320f&pid_8989&mi_01&col04";
// Same numbers as the command path except collection 03 against 04; the claim tests show col04
// filling row 0 and col03 filling row 1.
const char* const kKeyboardEventPath = "/dev/hidraw3#vid_320f&pid_8989&mi_01&col03";

// Expected results of the four parsers for one path; 0 means the key is absent or has no hex digit
// after it.
struct PathCase {
  const char* path;
  uint16_t vid, pid, mi, col;
};

TEST(DeviceIdentityParse, ReadsEachKeyAsHexadecimal) {
  // Keys match in any letter case and their digits are read as hex, so cOl0a gives 10.
  const PathCase cases[] = {
      {"\\\\?\\hid#vid_320f&pid_8989&mi_01&col04#7&1a2b&0&0003#{4d1e55b2}", 0x320F, 0x8989, 1, 4},
      {"\\\\?\\HID#VID_320F&PID_505E&MI_01&COL03#x", 0x320F, 0x505E, 1, 3},
      {"hid#Vid_320F&pId_221c&Mi_01&cOl0a", 0x320F, 0x221C, 1, 10},
      // The headset carries no collection field.
      {"\\\\?\\hid#vid_0c76&pid_1630&mi_03#8&2f&0&0000#{4d1e55b2}", 0x0C76, 0x1630, 3, 0},
      {"no keys at all", 0, 0, 0, 0},
      {"", 0, 0, 0, 0},
      // A key at the very end of the path, or followed by no hex digit.
      {"hid#vid_", 0, 0, 0, 0},
      {"hid#vid_zz&pid_&mi_&col", 0, 0, 0, 0},
      // Only the low 16 bits of an oversized number are kept; an overflowing one saturates.
      {"vid_1320f&pid_ffffffffffffffffffff", 0x320F, 0xFFFF, 0, 0},
      // "mi_" and "col" without the ampersand are not the keys.
      {"vid_1&pid_2#mi_05#col06", 1, 2, 0, 0},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.path);
    // Each parser scans the path on its own, so a missing key leaves the others unaffected, as the
    // row without a collection shows.
    EXPECT_EQ(ParseVendorId(c.path), c.vid);
    EXPECT_EQ(ParseProductId(c.path), c.pid);
    EXPECT_EQ(ParseInterfaceNumber(c.path), c.mi);
    EXPECT_EQ(ParseCollectionNumber(c.path), c.col);
  }
}

TEST(DeviceIdentityParse, KeyAtTheEndOfAViewIsNotReadPastIt) {
  // The view ends right after the key; the characters behind it must not be read.
  const std::string text = "hid#vid_320f";
  // An 8-character view covers exactly "hid#vid_", leaving no digit inside it.
  std::string_view view(text.data(), 8);
  EXPECT_EQ(ParseVendorId(view), 0);
  // A 10-character view ends after "32", so parsing stops at the view's end and gives 0x32, not
  // 0x320F.
  EXPECT_EQ(ParseVendorId(std::string_view(text.data(), 10)), 0x32);
}

TEST(DeviceIdentity, CandidateFromARecordTakesItsFieldsNotItsPath) {
  // The path spells another product; only the record's own fields count.
  const HidInterfaceRecord record{.path = "/dev/hidraw3#vid_046d&pid_c52b&mi_00",
                                  .vendorId = 0x320F,
                                  .productId = 0x505E,
                                  .interfaceNumber = 1,
                                  .collectionNumber = 3,
                                  .usagePage = 0x000C,
                                  .usage = 0x01};
  // The record's numeric fields are copied as they are; the path is kept only as devicePath and is
  // not parsed.
  const DeviceIdentity id = CandidateFromRecord(record);
  EXPECT_EQ(id.vendorId, 0x320F);
  EXPECT_EQ(id.productId, 0x505E);
  EXPECT_EQ(id.interfaceNumber, 1);
  EXPECT_EQ(id.collectionNumber, 3);
  EXPECT_EQ(id.usagePage, 0x000C);
  EXPECT_EQ(id.usage, 0x01);
  EXPECT_EQ(id.devicePath, record.path);
  // A fresh candidate has type 0; ClaimSlot is what writes type and role into a probed identity.
  EXPECT_EQ(id.deviceType, 0);
  EXPECT_EQ(id.connected, 0);
  // 0x320F/0x505E with interface 1 and collection 3 matches a free row of a fresh list.
  EXPECT_TRUE(IsCandidate(MakeSlotList(), id));

  HidInterfaceRecord other = record;
  other.collectionNumber = 1;
  other.path = "/dev/hidraw3#vid_320f&pid_505e&mi_01&col03";
  // The path spells collection 03 but the field says 1, and the field wins, so the candidate is
  // refused.
  EXPECT_FALSE(IsCandidate(MakeSlotList(), CandidateFromRecord(other)));
}

TEST(DeviceIdentity, SameInterfaceIgnoresSlotState) {
  // Starts from a real table row so every compared field holds a real value.
  DeviceIdentity a = SupportedDevices()[0];
  DeviceIdentity b = a;
  b.connected = 1;
  b.paired = 0;
  b.partnerIndex = 9;
  b.devicePath = "somewhere";
  EXPECT_TRUE(IsSameInterface(a, b));

  using Field = uint16_t DeviceIdentity::*;
  // The eight uint16_t fields that decide identity, as pointers to members so one loop can alter
  // each in turn.
  const Field compared[] = {&DeviceIdentity::vendorId,        &DeviceIdentity::productId,
                            &DeviceIdentity::interfaceNumber, &DeviceIdentity::collectionNumber,
                            &DeviceIdentity::deviceType,      &DeviceIdentity::role,
                            &DeviceIdentity::usagePage,       &DeviceIdentity::usage};
  for (Field f : compared) {
    DeviceIdentity c = a;
    // Adding one, with the cast wrapping 0xFFFF to 0, always changes the field under test.
    c.*f = static_cast<uint16_t>(c.*f + 1);
    EXPECT_FALSE(IsSameInterface(a, c));
  }
}

TEST(DeviceIdentity, FindSlotFirstMatchInTableOrder) {
  // The same first three arguments match two rows; the role picks row 0 for command and row 1 for
  // event.
  EXPECT_EQ(FindSlot(0x320F, 0x8989, 1, kRoleCommand), 0);
  EXPECT_EQ(FindSlot(0x320F, 0x8989, 1, kRoleEvent), 1);
  EXPECT_EQ(FindSlot(0x320F, 0x221D, 6, kRoleEvent), 7);
  EXPECT_EQ(FindSlot(0x0C76, 0x1630, 7, kRoleCommand), 10);
  // Row 10 matches only with the command role, so the event role finds nothing and gives -1.
  EXPECT_EQ(FindSlot(0x0C76, 0x1630, 7, kRoleEvent), -1);
  EXPECT_EQ(FindSlot(0x320F, 0x8989, 2, kRoleCommand), -1);
}

// Discovery's two stages on one slot list: the path decides whether the interface is opened,
// the probed attributes and usages decide which slot it fills.
class SlotListTest : public ::testing::Test {
 protected:
  // What the probe adds to a candidate: attributes and top-level usage of the opened interface.
  static DeviceIdentity Probed(const std::string& path, uint16_t usagePage, uint16_t usage) {
    // Only the path numbers come from parsing; the usage page and usage stand for what the opened
    // interface reports, which ClaimSlot checks.
    DeviceIdentity id = CandidateFromPath(path);
    id.usagePage = usagePage;
    id.usage = usage;
    return id;
  }

  // Each test gets its own list from MakeSlotList, so claims in one test never reach another.
  DeviceSlotList slots_ = MakeSlotList();
};

TEST_F(SlotListTest, StartsAsTheTableWithEveryFlagClear) {
  for (size_t i = 0; i < slots_.size(); ++i) {
    // Slot i starts as table row i with every flag clear.
    EXPECT_TRUE(IsSameInterface(slots_[i], SupportedDevices()[i]));
    EXPECT_TRUE(IsSlotFree(slots_[i]));
  }
}

TEST_F(SlotListTest, OnlyKnownInterfaceAndCollectionAreCandidates) {
  struct Case {
    const char* path;
    bool candidate;
  };
  // Candidacy rests on the path alone: the right product with another interface or collection, or
  // with no collection where the row has one, is refused.
  const Case cases[] = {
      {kKeyboardCommandPath, true},
      {kKeyboardEventPath, true},
      {"/dev/hidraw1#VID_320F&PID_8989&MI_01&COL04", true},
      {"/dev/hidraw9#vid_0c76&pid_1630&mi_03", true},
      // Right product, other interface or collection.
      {"/dev/hidraw3#vid_320f&pid_8989&mi_00&col01", false},
      {"/dev/hidraw3#vid_320f&pid_8989&mi_01&col01", false},
      {"/dev/hidraw3#vid_320f&pid_8989&mi_02&col04", false},
      {"/dev/hidraw3#vid_320f&pid_8989&mi_01", false},
      {"/dev/hidraw9#vid_0c76&pid_1630&mi_03&col01", false},
      // Unknown product.
      {"/dev/hidraw4#vid_046d&pid_c52b&mi_01&col04", false},
      {"/dev/hidraw5", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(IsCandidate(slots_, CandidateFromPath(c.path)), c.candidate);
  }
}

TEST_F(SlotListTest, ClaimCopiesTypeAndRoleAndFillsTheSlot) {
  DeviceIdentity probe = Probed(kKeyboardEventPath, 0x000C, 0x01);
  // Preset to 99 so the test proves ClaimSlot writes the index.
  int index = 99;
  ASSERT_TRUE(ClaimSlot(slots_, probe, &index));
  EXPECT_EQ(index, 1);
  // ClaimSlot copies the matched row's type and role back into the probe it was given.
  EXPECT_EQ(probe.deviceType, DeviceType::KeyboardWired);
  EXPECT_EQ(probe.role, kRoleEvent);
  EXPECT_EQ(slots_[1].connected, 1);
  EXPECT_EQ(slots_[1].devicePath, kKeyboardEventPath);
  // Nothing else changed.
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (i != 1) {
      EXPECT_TRUE(IsSlotFree(slots_[i])) << i;
    }
  }
}

TEST_F(SlotListTest, ClaimNeedsTheRightUsage) {
  // Right numbers in the path, but the interface reports another top-level usage.
  DeviceIdentity probe = Probed(kKeyboardCommandPath, 0xFF00, 0x01);
  int index = 99;
  EXPECT_FALSE(ClaimSlot(slots_, probe, &index));
  // A failed claim still writes the index, as -1.
  EXPECT_EQ(index, -1);
  for (const DeviceIdentity& slot : slots_) EXPECT_TRUE(IsSlotFree(slot));
}

TEST_F(SlotListTest, SecondIdenticalProductFindsNoFreeSlotUntilTheFirstIsGone) {
  const std::string second = "/dev/hidraw7#vid_320f&pid_8989&mi_01&col04";
  DeviceIdentity first = Probed(kKeyboardCommandPath, 0xFF1C, 0x92);
  int index = -1;
  ASSERT_TRUE(ClaimSlot(slots_, first, &index));
  ASSERT_EQ(index, 0);

  // With row 0 taken, a second product with the same numbers is no candidate; only free rows are
  // considered.
  EXPECT_FALSE(IsCandidate(slots_, CandidateFromPath(second)));
  DeviceIdentity other = Probed(second, 0xFF1C, 0x92);
  EXPECT_FALSE(ClaimSlot(slots_, other, &index));
  EXPECT_EQ(slots_[0].devicePath, kKeyboardCommandPath);

  // The first one is unplugged: its slot is freed and the other product can take it.
  ASSERT_TRUE(ReleaseSlot(slots_, 0));
  EXPECT_TRUE(IsSlotFree(slots_[0]));
  EXPECT_TRUE(IsCandidate(slots_, CandidateFromPath(second)));
  ASSERT_TRUE(ClaimSlot(slots_, other, &index));
  EXPECT_EQ(index, 0);
  EXPECT_EQ(slots_[0].devicePath, second);
}

TEST_F(SlotListTest, ReleaseRefusesIndicesOutsideTheList) {
  EXPECT_FALSE(ReleaseSlot(slots_, -1));
  // kSupportedDeviceCount is one past the last row.
  EXPECT_FALSE(ReleaseSlot(slots_, static_cast<int>(kSupportedDeviceCount)));
}

TEST_F(SlotListTest, FamilyIdentityIsTheWiredCommandRow) {
  // Slot -> row of the family identity.
  const int expected[kSupportedDeviceCount] = {0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 10};
  for (int i = 0; i < static_cast<int>(kSupportedDeviceCount); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(IsSameInterface(FamilyIdentity(slots_, i), SupportedDevices()[expected[i]]));
  }
  // Two slots of one group give the same identity; slots of different groups do not.
  EXPECT_TRUE(IsSameInterface(FamilyIdentity(slots_, 6), FamilyIdentity(slots_, 4)));
  EXPECT_FALSE(IsSameInterface(FamilyIdentity(slots_, 6), FamilyIdentity(slots_, 0)));
}

TEST_F(SlotListTest, FamilyIdentityNeedsAPartnerThatPointsBack) {
  // Partner links count only when both sides name each other, so breaking slot 4's link makes slot
  // 6 fall back to its own row.
  slots_[4].partnerIndex = 5;  // row 6 names 4, but 4 no longer names 6
  EXPECT_TRUE(IsSameInterface(FamilyIdentity(slots_, 6), SupportedDevices()[6]));
  slots_[6].partnerIndex = 200;  // out of range: keep the slot's own identity
  EXPECT_TRUE(IsSameInterface(FamilyIdentity(slots_, 6), SupportedDevices()[6]));
  // Slot 7 gave row 4 in a fresh list; with slot 6's link broken it gives row 6.
  EXPECT_TRUE(IsSameInterface(FamilyIdentity(slots_, 7), SupportedDevices()[6]));
}

TEST_F(SlotListTest, FamilyIdentityOfAnIndexOutsideTheListIsEmpty) {
  // Out-of-range indices give an empty identity, seen here as vendorId 0.
  EXPECT_EQ(FamilyIdentity(slots_, -1).vendorId, 0);
  EXPECT_EQ(FamilyIdentity(slots_, 11).vendorId, 0);
}

TEST(DeviceListIcons, PrefixByTypeAndVariant) {
  struct Case {
    uint16_t type, variant;
    const char* prefix;  // nullptr: no change
  };
  // Type 3 depends on its variant and has no prefix for variant 2; types 1, 2 and 7 give one
  // prefix for every variant tried, and types 4 and 7 share "hd".
  const Case cases[] = {
      {1, 0, "kb"},      {1, 7, "kb"},     {2, 0, "ms"},     {2, 3, "ms"},     {3, 0, "hard_mp"},
      {3, 1, "soft_mp"}, {3, 2, nullptr},  {4, 0, "hd"},     {7, 0, "hd"},     {7, 5, "hd"},
      {5, 0, "hub"},     {0, 0, "unknow"}, {6, 0, "unknow"}, {9, 0, "unknow"}, {255, 0, "unknow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << "/" << c.variant);
    auto prefix = ListIconPrefix(c.type, c.variant);
    if (c.prefix) {
      ASSERT_TRUE(prefix.has_value());
      EXPECT_EQ(*prefix, c.prefix);
    } else {
      EXPECT_FALSE(prefix.has_value());
      // With no prefix there is no icon either.
      EXPECT_FALSE(ListIconFor(c.type, c.variant).has_value());
    }
  }
}

TEST(DeviceListIcons, ImagesAndNameText) {
  // Type 2 with variant 0 has prefix "ms"; all four image paths and the name text id are built
  // from it.
  auto icon = ListIconFor(2, 0);
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->normalImage, "common/device_ico/ms_device_normal.png");
  EXPECT_EQ(icon->selectedImage, "common/device_ico/ms_device_selected.png");
  EXPECT_EQ(icon->synchroNormalImage, "common/device_ico/ms_device_synchro_normal.png");
  EXPECT_EQ(icon->synchroSelectedImage, "common/device_ico/ms_device_synchro_selected.png");
  EXPECT_EQ(icon->nameTextId, "ms_device_name_text");
}

TEST(DeviceKindFiles, DefaultProfileAndUserFolderPerKind) {
  // mkdtemp replaces the X's in place, so pattern then names a new empty directory.
  char pattern[] = "/tmp/korvalen-kinds-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string root = pattern;
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  // Copied because a later setenv may invalidate the pointer getenv returned.
  std::string saved = oldXdg ? oldXdg : "";
  ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
  // The trailing slash matters: the paths below are built by plain appending.
  SetProgramFolderForTesting(root + "/prog/");

  // Kind names in row order; they appear verbatim in both the file and the folder names.
  const char* names[kKindCount] = {"mouse", "keyboard", "MousePad", "HD"};
  for (int row = 0; row < static_cast<int>(kKindCount); ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(KindDefaultProfileFile(row),
              root + "/prog/DefaultData/" + std::string(names[row]) + ".Json");
    EXPECT_EQ(KindUserFolder(row), root + "/data/KORVALEN/" + std::string(names[row]) + "/");
    // The temporary root starts empty, so the directory exists only because KindUserFolder created
    // it.
    EXPECT_TRUE(std::filesystem::is_directory(KindUserFolder(row)));
  }
  EXPECT_EQ(KindDefaultProfileFile(-1), "");
  EXPECT_EQ(KindUserFolder(static_cast<int>(kKindCount)), "");

  // Restores the program folder and environment for later tests, then removes the temporary tree.
  SetProgramFolderForTesting("");
  if (oldXdg)
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace korvalen
