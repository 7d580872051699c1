// Kernel and X key codes as set-1 scan codes: the keys the keyboard hook reports with a prefix
// or that share a code with another key, every capturable key of the key tables, and the
// keyboard messages with the Alt rule.

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <map>

#include "keys/KeyCodeTable.h"
#include "platform/linux/KeyMessageTracker.h"
#include "platform/linux/LinuxScanCodes.h"

namespace korvalen {
namespace {

// Checks how Linux kernel key codes, and X key codes offset by kXKeycodeOffset, map to set-1 scan
// codes with an extended flag and a virtual key, and how KeyMessageTracker turns presses and
// releases into keyboard messages. AwkwardKey rows pair a kernel code with its expected scan code,
// flag and virtual key, and each row goes through both LinuxKeyToSet1 and XKeycodeToSet1. A sweep
// of kernel codes 0 to 255 shows that no two codes give the same key, and that every ScanCodeTable
// row returns to its own index through CaptureKey. Each tracker case uses a fresh tracker, because
// the tracker keeps held keys between Change calls.
struct AwkwardKey {
  const char* name;
  uint32_t linuxCode;
  uint8_t scanCode;
  bool extended;
  uint8_t vk;
};

TEST(LinuxScanCodes, KeysThatShareOrPrefixACodeAreToldApart) {
  // Some pairs share a scan code and differ only in the extended flag. Enter and keypad Enter both
  // give 0x1C, with the flag false and true, so a mapping that mixed up the two sides of a pair
  // fails here.
  const AwkwardKey cases[] = {
      {"Enter", KEY_ENTER, 0x1C, false, 0x0D},
      {"keypad Enter", KEY_KPENTER, 0x1C, true, 0x0D},
      {"left Ctrl", KEY_LEFTCTRL, 0x1D, false, 0xA2},
      {"right Ctrl", KEY_RIGHTCTRL, 0x1D, true, 0xA3},
      {"left Alt", KEY_LEFTALT, 0x38, false, 0xA4},
      {"right Alt", KEY_RIGHTALT, 0x38, true, 0xA5},
      {"right Shift", KEY_RIGHTSHIFT, 0x36, false, 0xA1},
      {"Num Lock", KEY_NUMLOCK, 0x45, true, kVkNumLock},
      {"Pause", KEY_PAUSE, 0x45, false, 0x13},
      {"Print Screen", KEY_SYSRQ, 0x37, true, 0x2C},
      {"keypad *", KEY_KPASTERISK, 0x37, false, 0x6A},
      {"keypad /", KEY_KPSLASH, 0x35, true, 0x6F},
      {"/", KEY_SLASH, 0x35, false, 0xBF},
      {"left Windows", KEY_LEFTMETA, 0x5B, true, 0x5B},
      {"right Windows", KEY_RIGHTMETA, 0x5C, true, 0x5C},
      {"Menu", KEY_COMPOSE, 0x5D, true, 0x5D},
      {"Caps Lock", KEY_CAPSLOCK, 0x3A, false, kVkCapital},
      {"Scroll Lock", KEY_SCROLLLOCK, 0x46, false, kVkScroll},
      {"Home", KEY_HOME, 0x47, true, 0x24},
      {"keypad 7", KEY_KP7, 0x47, false, 0x67},
      {"Insert", KEY_INSERT, 0x52, true, 0x2D},
      {"Delete", KEY_DELETE, 0x53, true, 0x2E},
      {"Up", KEY_UP, 0x48, true, 0x26},
      {"Left", KEY_LEFT, 0x4B, true, 0x25},
      {"F12", KEY_F12, 0x58, false, 0x7B},
  };
  for (const AwkwardKey& c : cases) {
    SCOPED_TRACE(c.name);
    const auto key = LinuxKeyToSet1(c.linuxCode);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->scanCode, c.scanCode);
    EXPECT_EQ(key->extended, c.extended);
    EXPECT_EQ(key->vkCode, c.vk);
    // The X route adds kXKeycodeOffset to the kernel code and must give the same scan code and
    // flag; the virtual key is not compared on this route.
    const auto viaX = XKeycodeToSet1(c.linuxCode + kXKeycodeOffset);
    ASSERT_TRUE(viaX.has_value());
    EXPECT_EQ(viaX->scanCode, c.scanCode);
    EXPECT_EQ(viaX->extended, c.extended);
  }
}

TEST(LinuxScanCodes, CodesWithoutAPcKeyGiveNothing) {
  // The cases are zero, a kernel key without a PC key, a mouse button code, the values on both
  // sides of 255, and a large value; each must give no key.
  for (uint32_t code : {0u, uint32_t{KEY_FN}, uint32_t{BTN_LEFT}, 255u, 256u, 100000u}) {
    SCOPED_TRACE(code);
    EXPECT_FALSE(LinuxKeyToSet1(code).has_value());
  }
  for (uint32_t keycode : {0u, 7u}) EXPECT_FALSE(XKeycodeToSet1(keycode).has_value());
}

// Every key the tables can capture must come from exactly one kernel code, with the virtual key
// the table gives it (the table's own numbers for the keypad Enter and the international keys
// are not system virtual keys).
TEST(LinuxScanCodes, EveryCapturableKeyHasOneKernelCode) {
  // The map is keyed by scan code and extended flag, so a second kernel code that lands on a pair
  // already taken makes emplace return false.
  std::map<std::pair<int, bool>, uint32_t> byScan;
  for (uint32_t code = 0; code < 256; ++code) {
    const auto key = LinuxKeyToSet1(code);
    if (!key) continue;
    // On a collision emplace returns the existing entry, which lets the message name both kernel
    // codes.
    const auto [it, fresh] = byScan.emplace(std::pair{int{key->scanCode}, key->extended}, code);
    EXPECT_TRUE(fresh) << "codes " << it->second << " and " << code << " give the same key";
  }
  const auto table = ScanCodeTable();
  for (size_t row = 0; row < table.size(); ++row) {
    SCOPED_TRACE(row);
    const auto it = byScan.find({int{table[row].scanCode}, table[row].extended});
    ASSERT_NE(it, byScan.end());
    // CaptureKey must return this row's index for the row's own scan code and flag, so table
    // lookup and capture agree in both directions.
    EXPECT_EQ(CaptureKey(table[row].scanCode, table[row].extended), static_cast<int>(row));
    // These rows carry the table's own numbers instead of system virtual keys, so only the other
    // rows compare virtual keys with the kernel mapping.
    const bool ownNumber = row == 91 || row >= 104;
    if (!ownNumber) {
      EXPECT_EQ(LinuxKeyToSet1(it->second)->vkCode, KeyCodeRowAt(row)->virtualKey);
    }
  }
}

// One expected step: the kernel code, press or release, and the message the tracker must give for
// it.
struct Stroke {
  uint32_t code;
  bool press;
  uint32_t message;
};

// Strokes in a case run in order on one tracker, so each message depends on the keys already held.
// With left Alt down, pressing A gives kWmSysKeyDown, but with right Ctrl also down, Delete gives
// kWmKeyDown. Releasing B after Alt is up gives kWmKeyUp, so the message is chosen from the keys
// held at each change, not from the state at the press.
TEST(KeyMessageTracker, AltWithoutCtrlMakesSystemMessages) {
  const struct {
    const char* name;
    std::vector<Stroke> strokes;
  } cases[] = {
      {"plain key", {{KEY_A, true, kWmKeyDown}, {KEY_A, false, kWmKeyUp}}},
      {"Alt and a key",
       {{KEY_LEFTALT, true, kWmSysKeyDown},
        {KEY_A, true, kWmSysKeyDown},
        {KEY_A, false, kWmSysKeyUp},
        {KEY_LEFTALT, false, kWmSysKeyUp}}},
      {"Ctrl+Alt is not a system chord",
       {{KEY_RIGHTCTRL, true, kWmKeyDown},
        {KEY_RIGHTALT, true, kWmKeyDown},
        {KEY_DELETE, true, kWmKeyDown},
        {KEY_DELETE, false, kWmKeyUp}}},
      {"F10 alone", {{KEY_F10, true, kWmSysKeyDown}, {KEY_F10, false, kWmSysKeyUp}}},
      {"key released after Alt",
       {{KEY_RIGHTALT, true, kWmSysKeyDown},
        {KEY_B, true, kWmSysKeyDown},
        {KEY_RIGHTALT, false, kWmSysKeyUp},
        {KEY_B, false, kWmKeyUp}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KeyMessageTracker tracker;
    for (const Stroke& s : c.strokes) {
      const auto event = tracker.Change(s.code, s.press);
      ASSERT_TRUE(event.has_value());
      EXPECT_EQ(event->message, s.message) << "code " << s.code;
    }
  }
}

TEST(KeyMessageTracker, TracksHeldKeysAlsoWithoutAScanCode) {
  KeyMessageTracker tracker;
  // KEY_PROG1 has no scan code, so Change returns nothing, yet the tracker still records the key
  // as held.
  EXPECT_FALSE(tracker.Change(KEY_PROG1, true).has_value());
  EXPECT_TRUE(tracker.IsDown(KEY_PROG1));
  const auto numLock = tracker.Change(KEY_NUMLOCK, true);
  ASSERT_TRUE(numLock.has_value());
  EXPECT_EQ(numLock->scanCode, 0x45u);
  EXPECT_TRUE(numLock->extended);
  EXPECT_EQ(numLock->vkCode, kVkNumLock);
  // Num Lock is still down after this release, so AnyDown stays true until Num Lock is released
  // too.
  tracker.Change(KEY_PROG1, false);
  EXPECT_TRUE(tracker.AnyDown());
  tracker.Change(KEY_NUMLOCK, false);
  EXPECT_FALSE(tracker.AnyDown());
  // A code far outside the kernel range reports not down rather than failing.
  EXPECT_FALSE(tracker.IsDown(100000));
}

}  // namespace
}  // namespace korvalen
