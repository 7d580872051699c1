// The key assignment panel's rules without a window: every category shown from a code and built
// back, the building rules of the edits and combos, and keys captured from set-1 scan codes.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "keys/KeySetPanelModel.h"

namespace korvalen {
namespace {

// The fallback code a build returns when the category is 0, missing or out of range. Tests compare
// against it to tell "fell back to the default" apart from "kept the current code".
constexpr KeyCode kDefault{0x20, 0x00, 0x04};  // the key's default: A
// The length of the macro list passed to every call. Indexes 0 to 2 are valid, so 3 is the first
// index beyond the list.
constexpr int kMacros = 3;

// Formats a code as three two-digit hex bytes, so {0x20, 0x04, 0x14} becomes "20-04-14" and a
// failed comparison prints readable bytes. The eight characters and the terminator fit the 16-byte
// buffer.
std::string Hex(KeyCode c) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X-%02X-%02X", c.type, c.param1, c.param2);
  return text;
}

// A code, the category it must show as, and in `expect` the only controls it may set. Building
// from those same controls must then give back the identical code.
struct ShowCase {
  KeyCode code;
  int category;
  std::function<void(KeySetControls&)> expect;  // fields the code sets on fresh controls
};

TEST(KeySetPanelModel, EveryCategoryIsShownAndBuiltBack) {
  const ShowCase cases[] = {
      {{0x10, 0x04, 0x00}, 1, [](KeySetControls& c) { c.mouseButton = 1; }},
      {{0x11, 0x23, 0x85},
       2,
       [](KeySetControls& c) {
         // 0x23 splits into delay 2 in the high nibble and speed 3 in the low nibble. 0x85 is the
         // direction bit 0x80 plus count 5.
         c.swingDelay = "2", c.swingSpeed = "3", c.swingCount = "5", c.swingDirection = 1;
       }},
      {{0x11, 0xF0, 0x7F},
       2,
       [](KeySetControls& c) {
         // This case fills each field to its limit: delay 15 fills the high nibble and count 127
         // fills the low 7 bits. Without 0x80 the direction is 0.
         c.swingDelay = "15", c.swingSpeed = "0", c.swingCount = "127", c.swingDirection = 0;
       }},
      {{0x12, 0x10, 0xFD},
       3,
       [](KeySetControls& c) {
         // A wheel count is a signed byte: 0xFD is 256 - 3, shown as count 3 with direction 1. The
         // 0x05 case below reads as count 5 with direction 0.
         c.wheelDelay = "1", c.wheelSpeed = "0", c.wheelCount = "3", c.wheelDirection = 1;
       }},
      {{0x12, 0x23, 0x05},
       3,
       [](KeySetControls& c) {
         c.wheelDelay = "2", c.wheelSpeed = "3", c.wheelCount = "5", c.wheelDirection = 0;
       }},
      {{0x13, 0x03, 0x00}, 4, [](KeySetControls& c) { c.dpi = 2; }},
      {{0x14, 10, 200}, 5, [](KeySetControls& c) { c.fireInterval = "10", c.fireCount = "200"; }},
      {{0x20, 0x00, 0x14},
       6,
       [](KeySetControls& c) { c.modifier = 0, c.keyName = "keyboard_key_Q"; }},
      {{0x20, 0x04, 0x14},
       6,
       [](KeySetControls& c) { c.modifier = 3, c.keyName = "keyboard_key_Q"; }},
      // Right Shift + A: option Shift, and the right hand survives building it back.
      {{0x20, 0x20, 0x04},
       6,
       [](KeySetControls& c) { c.modifier = 2, c.keyName = "keyboard_key_A"; }},
      {{0x20, 0x80, 0x00}, 6, [](KeySetControls& c) { c.modifier = 4; }},
      // Right Ctrl with a key of a shortcut is the shortcut; with any other key it is a key.
      {{0x20, 0x10, 0x16}, 11, [](KeySetControls& c) { c.combination = 3; }},
      {{0x20, 0x10, 0x05},
       6,
       [](KeySetControls& c) { c.modifier = 1, c.keyName = "keyboard_key_B"; }},
      {{0x30, 0xCD, 0x00}, 7, [](KeySetControls& c) { c.media = 1; }},
      {{0x30, 0x8A, 0x01}, 7, [](KeySetControls& c) { c.media = 17; }},
      {{0x40, 0x02, 0x00}, 8, [](KeySetControls& c) { c.system = 1; }},
      {{0x70, 0x01, 0x02}, 9, [](KeySetControls& c) { c.macro = 1, c.playMode = 2; }},
      {{0x71, 0x02, 0x03},
       9,
       [](KeySetControls& c) {
         // Type 0x71 is the repeat play. Its param2 becomes the repeat count text and the repeat
         // edit is shown, whereas in the 0x70 case above param2 is the play mode itself.
         c.macro = 2, c.playMode = kRepeatPlayMode, c.repeatShown = true, c.repeatCount = "3";
       }},
      {{0x72, 0x02, 0x00}, 10, [](KeySetControls& c) { c.gunKey = 2; }},
  };
  // Each case is shown, compared and then built again. A code that shows correctly but loses bits
  // on the way back still fails.
  for (const ShowCase& c : cases) {
    SCOPED_TRACE(Hex(c.code));
    KeySetControls shown;
    // current starts as the code itself. Showing a code whose item is known must leave it
    // untouched, which the check below confirms.
    KeyCode current = c.code;
    // The third argument, false, marks the code as not the key's default, so its own type decides
    // the category.
    EXPECT_EQ(ShowAssignmentCode(shown, c.code, false, kMacros, &current), c.category);
    // Fresh controls get only the category and the case's fields. Any extra field written while
    // showing makes the comparison below fail.
    KeySetControls expected;
    expected.category = c.category;
    c.expect(expected);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(current, c.code);
    // The build takes the shown controls and the unchanged current code. Hex makes a mismatch
    // print as bytes.
    EXPECT_EQ(Hex(BuildAssignmentCode(shown, current, kDefault, kMacros)), Hex(c.code));
  }
}

TEST(KeySetPanelModel, ShowingCodesWithoutAFullMatch) {
  // Equal to the default: category 0 whatever the type; the other controls stay as they were.
  KeySetControls c;
  // This is set before showing, so the check below proves that a default code leaves the other
  // controls as they were.
  c.media = 5;
  EXPECT_EQ(ShowAssignmentCode(c, {0x30, 0xCD, 0}, true, kMacros, nullptr), 0);
  EXPECT_EQ(c.category, 0);
  EXPECT_EQ(c.media, 5);
  // Type 0x00 also shows as category 0, even with the default flag false.
  EXPECT_EQ(ShowAssignmentCode(c, {0x00, 0, 0}, false, kMacros, nullptr), 0);

  // A usage no key has: no option, no text, and the code being edited loses its key.
  c = {};
  c.modifier = 3;
  c.keyName = "keyboard_key_Q";
  // 0xEE is a usage that no key row holds. current is passed both as the shown code and as the
  // code being edited.
  KeyCode current{0x20, 0x00, 0xEE};
  EXPECT_EQ(ShowAssignmentCode(c, current, false, kMacros, &current), 6);
  EXPECT_EQ(c.modifier, -1);
  EXPECT_EQ(c.keyName, "");
  // Only the key byte is cleared; the type and the zero modifier byte stay.
  EXPECT_EQ(Hex(current), "20-00-00");

  // Several modifier bits fit no option: the key alone is named, option 0.
  c = {};
  // 0x05 sets two modifier bits at once (0x01 and 0x04), which matches no single option. Option 0
  // is taken and only key 0x06 is named.
  EXPECT_EQ(ShowAssignmentCode(c, {0x20, 0x05, 0x06}, false, kMacros, nullptr), 6);
  EXPECT_EQ(c.modifier, 0);
  EXPECT_EQ(c.keyName, "keyboard_key_C");

  // Items no table holds leave their combo without a selection.
  c = {};
  c.mouseButton = 2;
  // 0x40 is not in the mouse button table, so the earlier selection 2 is replaced by -1 rather
  // than kept.
  EXPECT_EQ(ShowAssignmentCode(c, {0x10, 0x40, 0}, false, kMacros, nullptr), 1);
  EXPECT_EQ(c.mouseButton, -1);

  // A macro beyond the list shows neither macro nor play mode.
  for (KeyCode code : {KeyCode{0x70, kMacros, 1}, KeyCode{0x71, 9, 4}}) {
    c = {};
    // The prior macro, the play mode and a shown repeat edit must all be cleared, not carried over
    // from the last code.
    c.macro = 0, c.playMode = 1, c.repeatShown = true;
    EXPECT_EQ(ShowAssignmentCode(c, code, false, kMacros, nullptr), 9);
    EXPECT_EQ(c.macro, -1);
    EXPECT_EQ(c.playMode, -1);
    EXPECT_FALSE(c.repeatShown);
  }

  // Type 0xB0 shows as category 11, the same category the right Ctrl shortcut case reaches.
  EXPECT_EQ(ShowAssignmentCode(c, {0xB0, 1, 2}, false, kMacros, nullptr), 11);
  // Types the panel has no category for: none, the last category kept.
  for (uint8_t type : {0x15, 0xA0, 0xD0, 0x99}) {
    c = {};
    c.category = 4;
    EXPECT_EQ(ShowAssignmentCode(c, {type, 1, 1}, false, kMacros, nullptr), -1);
    EXPECT_EQ(c.category, 4);
  }
}

// A named setting of the controls and the code that building must produce from it.
struct BuildCase {
  const char* what;
  std::function<void(KeySetControls&)> set;
  KeyCode expected;
};

TEST(KeySetPanelModel, BuildingFromTheControls) {
  // The current code handed to every build. The keyboard cases show when its key byte 0x1D
  // survives.
  constexpr KeyCode kCurrent{0x20, 0x00, 0x1D};  // Z, as captured
  // Edits are read as numbers and cut to their field width. In the fire case "abc" reads as 0, and
  // 300 becomes 300 - 256 = 44 = 0x2C. An empty key name with no option gives key 0, while the Alt
  // case keeps current's 0x1D whatever the name's text.
  const BuildCase cases[] = {
      {"horizontal count 200 keeps 7 bits",
       [](KeySetControls& c) {
         // 200 is 0xC8, and only its low 7 bits, 0x48 = 72, reach param2; direction 0 adds no
         // 0x80. Delay 1 and speed 2 give param1 0x12.
         c.category = 2, c.swingCount = "200", c.swingDelay = "1", c.swingSpeed = "2";
         c.swingDirection = 0;
       },
       {0x11, 0x12, 72}},
      {"delay and speed keep 4 bits, direction right",
       [](KeySetControls& c) {
         // 18 & 0xF = 2 and 31 & 0xF = 15 give param1 0x2F. Direction 1 adds 0x80 to count 5,
         // giving 0x85.
         c.category = 2, c.swingCount = "5", c.swingDelay = "18", c.swingSpeed = "31";
         c.swingDirection = 1;
       },
       {0x11, 0x2F, 0x85}},
      {"scroll without a direction goes left",
       [](KeySetControls& c) { c.category = 2, c.swingCount = "4"; },
       {0x11, 0x00, 0x04}},
      {"vertical down 3",
       [](KeySetControls& c) {
         // Count 3 downwards becomes 0xFD, the byte the showing test reads back as down 3. The
         // unset speed stays 0.
         c.category = 3, c.wheelCount = "3", c.wheelDelay = "1", c.wheelDirection = 1;
       },
       {0x12, 0x10, 0xFD}},
      {"non-numeric edits read as 0",
       [](KeySetControls& c) { c.category = 5, c.fireInterval = "abc", c.fireCount = "300"; },
       {0x14, 0x00, 0x2C}},
      {"keyboard category before a key was captured",
       [](KeySetControls& c) { c.category = 6, c.keyName = "", c.modifier = -1; },
       {0x20, 0x00, 0x00}},
      {"keyboard option Alt keeps the edited key",
       [](KeySetControls& c) { c.category = 6, c.keyName = "Q", c.modifier = 3; },
       {0x20, 0x04, 0x1D}},
      {"macro play mode 2",
       [](KeySetControls& c) { c.category = 9, c.macro = 1, c.playMode = 2; },
       {0x70, 0x01, 0x02}},
      {"macro repeat 3",
       [](KeySetControls& c) {
         // Repeat play switches the type to 0x71 and writes the repeat count 3 where param2
         // otherwise holds the play mode.
         c.category = 9, c.macro = 2, c.playMode = kRepeatPlayMode, c.repeatCount = "3";
       },
       {0x71, 0x02, 0x03}},
      {"macro without a play mode plays mode 0",
       [](KeySetControls& c) { c.category = 9, c.macro = 0; },
       {0x70, 0x00, 0x00}},
      {"gun key", [](KeySetControls& c) { c.category = 10, c.gunKey = 3; }, {0x72, 0x03, 0x00}},
      {"default", [](KeySetControls& c) { c.category = 0, c.media = 1; }, kDefault},
      {"no category", [](KeySetControls& c) { c.media = 1; }, kDefault},
      {"category beyond the list", [](KeySetControls& c) { c.category = 12; }, kDefault},
  };
  // Each case starts from default controls, so any field a case leaves unset keeps its default
  // value.
  for (const BuildCase& c : cases) {
    SCOPED_TRACE(c.what);
    KeySetControls controls;
    c.set(controls);
    EXPECT_EQ(Hex(BuildAssignmentCode(controls, kCurrent, kDefault, kMacros)), Hex(c.expected));
  }
}

TEST(KeySetPanelModel, ACategoryWithoutASelectedItemKeepsTheCurrentCode) {
  // A fire code (type 0x14), so any category that did build would change the type byte.
  constexpr KeyCode kCurrent{0x14, 0x05, 0x06};
  // Default controls select no item in these categories. Building keeps the current code rather
  // than falling back to kDefault.
  for (int category : {1, 4, 7, 8, 9, 10, 11}) {
    SCOPED_TRACE(category);
    KeySetControls c;
    c.category = category;
    EXPECT_EQ(Hex(BuildAssignmentCode(c, kCurrent, kDefault, kMacros)), Hex(kCurrent));
  }
  // A macro index beyond the list counts as none; so does any macro of an empty list.
  KeySetControls c;
  // Index 3 is one past the end of a 3-entry list.
  c.category = 9, c.macro = kMacros, c.playMode = 1;
  EXPECT_EQ(BuildAssignmentCode(c, kCurrent, kDefault, kMacros), kCurrent);
  c.macro = 0;
  // With a macro count of 0, even index 0 lies beyond the list.
  EXPECT_EQ(BuildAssignmentCode(c, kCurrent, kDefault, 0), kCurrent);
}

TEST(KeySetPanelModel, RightHandModifiersSurviveApplyingTheirOption) {
  KeySetControls c;
  // Option 2 is Shift. Current's modifier byte decides which hand's bit is written.
  c.category = 6, c.keyName = "", c.modifier = 2;
  // Captured right Shift stays right Shift; a left one, or another modifier's right bit, is left.
  EXPECT_EQ(Hex(BuildAssignmentCode(c, {0x20, 0x20, 0}, kDefault, kMacros)), "20-20-00");
  EXPECT_EQ(Hex(BuildAssignmentCode(c, {0x20, 0x02, 0}, kDefault, kMacros)), "20-02-00");
  // 0x10 is the right Ctrl bit, not Shift's, so the left Shift bit 0x02 is written.
  EXPECT_EQ(Hex(BuildAssignmentCode(c, {0x20, 0x10, 0}, kDefault, kMacros)), "20-02-00");
  c.modifier = 0;
  // Option 0 writes no modifier bit, even over a captured right Shift.
  EXPECT_EQ(Hex(BuildAssignmentCode(c, {0x20, 0x20, 0}, kDefault, kMacros)), "20-00-00");
}

// The input is a scan code, its extended flag, and the option and code before capture. The
// expected result is the option, key text and code after capture.
struct CaptureCase {
  const char* what;
  uint8_t scan;
  bool extended;
  int modifierBefore;
  KeyCode currentBefore;
  int modifier;
  const char* keyName;
  KeyCode code;
};

TEST(KeySetPanelModel, CapturedKeysBecomeKeyboardCodes) {
  constexpr KeyCode kNone{};
  // Modifier keys set their modifier's option, clear the key text and write the left bit (0x01 to
  // 0x08) or the right bit (0x10 to 0x80). Scan codes shared by two keys, such as 0x1C, 0x37 and
  // 0x45, are told apart only by the extended flag.
  const CaptureCase cases[] = {
      {"right Shift", 0x36, false, -1, kNone, 2, "", {0x20, 0x20, 0x00}},
      {"left Shift", 0x2A, false, 3, kNone, 2, "", {0x20, 0x02, 0x00}},
      {"right Ctrl", 0x1D, true, -1, kNone, 1, "", {0x20, 0x10, 0x00}},
      {"left Ctrl", 0x1D, false, -1, kNone, 1, "", {0x20, 0x01, 0x00}},
      {"right Alt", 0x38, true, 0, kNone, 3, "", {0x20, 0x40, 0x00}},
      {"right Windows", 0x5C, true, -1, kNone, 4, "", {0x20, 0x80, 0x00}},
      {"Q with Alt", 0x10, false, 3, kNone, 3, "keyboard_key_Q", {0x20, 0x04, 0x14}},
      {"Q without an option", 0x10, false, -1, kNone, 0, "keyboard_key_Q", {0x20, 0x00, 0x14}},
      {"Q after right Shift",
       0x10,
       false,
       2,
       {0x20, 0x20, 0},
       2,
       "keyboard_key_Q",
       {0x20, 0x20, 0x14}},
      {"keypad Enter", 0x1C, true, 0, kNone, 0, "keyboard_key_Num Enter", {0x20, 0x00, 0x58}},
      {"Enter", 0x1C, false, 0, kNone, 0, "keyboard_key_Enter", {0x20, 0x00, 0x28}},
      {"Num Lock", 0x45, true, 0, kNone, 0, "keyboard_key_Num Lock", {0x20, 0x00, 0x53}},
      {"Pause", 0x45, false, 0, kNone, 0, "keyboard_key_Pause", {0x20, 0x00, 0x48}},
      {"Print Screen", 0x37, true, 0, kNone, 0, "keyboard_key_Print Scr", {0x20, 0x00, 0x46}},
      {"keypad *", 0x37, false, 0, kNone, 0, "keyboard_key_Num *", {0x20, 0x00, 0x55}},
  };
  for (const CaptureCase& c : cases) {
    SCOPED_TRACE(c.what);
    KeySetControls controls;
    // Controls start with a stale option and key text Z, so each case proves that capture
    // overwrites both.
    controls.modifier = c.modifierBefore;
    controls.keyName = "keyboard_key_Z";
    KeyCode current = c.currentBefore;
    // ASSERT returns from the whole test, so one failed capture skips the remaining cases.
    ASSERT_TRUE(CaptureKeyInto(controls, current, c.scan, c.extended));
    EXPECT_EQ(controls.modifier, c.modifier);
    EXPECT_EQ(controls.keyName, c.keyName);
    EXPECT_EQ(Hex(current), Hex(c.code));
  }
}

TEST(KeySetPanelModel, KeysOutsideTheCaptureRowsAreIgnored) {
  KeySetControls controls;
  controls.modifier = 1;
  controls.keyName = "keyboard_key_Z";
  // This copy proves that a rejected scan code changes no control.
  const KeySetControls before = controls;
  KeyCode current{0x20, 0x01, 0x1D};
  // 0x00 and 0x7F lie outside the capture rows. The extended flag is set to show that it does not
  // make them accepted.
  for (uint8_t scan : {0x00, 0x7F}) {
    EXPECT_FALSE(CaptureKeyInto(controls, current, scan, true));
    EXPECT_EQ(controls, before);
    EXPECT_EQ(Hex(current), "20-01-1D");
  }
}

TEST(KeySetPanelModel, EditNumbers) {
  struct Case {
    const char* text;
    int value;
  };
  // Leading blanks are skipped and reading stops at the first non-digit, so "7abc" gives 7 and
  // "x1" gives 0. A value beyond int range clamps to 2147483647, the largest int.
  for (const Case& c : {Case{"12", 12}, Case{"", 0}, Case{"x1", 0}, Case{"7abc", 7}, Case{"-5", -5},
                        Case{" 42", 42}, Case{"99999999999", 2147483647}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadEditNumber(c.text), c.value);
  }
}

}  // namespace
}  // namespace korvalen
