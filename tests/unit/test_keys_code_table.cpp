// The key code table: its rows as the key captions, the assignment panel and key capture read
// them, and the lookups that take the first matching row.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "keys/FactoryKeyTable.h"
#include "keys/KeyCodeTable.h"

namespace korvalen {
namespace {

// The row count constants are the exact sizes of the two tables. KeyCodeRowAt returns nullptr for
// any index outside 0 to kKeyCodeRowCount - 1, so -1 and the count itself both give null, while
// the last valid index holds the GM row.
TEST(KeysCodeTable, SizesAreTheBoundsOfTheTables) {
  EXPECT_EQ(KeyCodeTable().size(), static_cast<size_t>(kKeyCodeRowCount));
  EXPECT_EQ(ScanCodeTable().size(), static_cast<size_t>(kCaptureRowCount));
  EXPECT_EQ(KeyCodeRowAt(-1), nullptr);
  EXPECT_EQ(KeyCodeRowAt(kKeyCodeRowCount), nullptr);
  ASSERT_NE(KeyCodeRowAt(kKeyCodeRowCount - 1), nullptr);
  EXPECT_EQ(KeyCodeRowAt(kKeyCodeRowCount - 1)->nameId, "keyboard_key_GM");
}

// Lookups take the first match, so a row whose code or name repeats an earlier row could never
// be found.
TEST(KeysCodeTable, EveryRowIsFoundByItsOwnCodeAndNamesAreUnique) {
  // insert() returns false in .second when a name is already present, so a repeated nameId fails
  // the check on the row where it reappears.
  std::set<std::string_view> names;
  for (int row = 0; row < kKeyCodeRowCount; ++row) {
    SCOPED_TRACE(row);
    // FindKeyCodeRow returns the index of the first row whose code matches. It equals row only if
    // no earlier row carries the same code.
    EXPECT_EQ(FindKeyCodeRow(KeyCodeRowAt(row)->code), row);
    EXPECT_TRUE(names.insert(KeyCodeRowAt(row)->nameId).second);
  }
  // A keyboard code with neither a modifier nor a key matches no row. The modifier rows each carry
  // a key byte of 0 but a nonzero modifier bit, and the key rows carry a nonzero key byte.
  EXPECT_EQ(FindKeyCodeRow({0x20, 0x00, 0x00}), std::nullopt);
  // Modifier rows each hold a single bit, so 0x03 (LCtrl and the next bit together) equals none of
  // them.
  EXPECT_EQ(FindKeyCodeRow({0x20, 0x03, 0x00}), std::nullopt);  // two modifier bits
  // Esc's key byte 0x29 under type 0 is not found, because this lookup compares the type. The
  // assignment text, by contrast, names such a code as Esc.
  EXPECT_EQ(FindKeyCodeRow({0x00, 0x00, 0x29}), std::nullopt);  // type is compared
}

TEST(KeysCodeTable, RowGroupsHaveTheirCodeShape) {
  for (int row = 0; row < kKeyCodeRowCount; ++row) {
    SCOPED_TRACE(row);
    const KeyCode code = KeyCodeRowAt(row)->code;
    // The first kModifierRowCount rows are the modifiers, each with param1 = 1 << row. For
    // example, row 4 gives 0x10 (RCtrl) and row 7 gives 0x80 (RWin). The uint8_t cast only holds
    // these values while the group has at most eight rows.
    if (row < kModifierRowCount) {
      EXPECT_EQ(code, (KeyCode{0x20, static_cast<uint8_t>(1 << row), 0}));
    } else if (row <= 113) {
      EXPECT_EQ(code.type, 0x20);
      EXPECT_EQ(code.param1, 0);
      EXPECT_NE(code.param2, 0);
    } else if (row <= 131) {
      EXPECT_EQ(code.type, 0x30);
    }
  }
}

// The rows whose columns do not follow from the published tables, and samples of those that do.
TEST(KeysCodeTable, RowsCarryTheirVirtualKeyCodeAndCaptureEntry) {
  // A missing capture means the row has no scan code entry. Such rows must lie at or beyond
  // kCaptureRowCount, because the capture table covers only the leading rows of the key code
  // table.
  struct Case {
    int row;
    std::string_view name;
    uint16_t virtualKey;
    KeyCode code;
    std::optional<CaptureEntry> capture;
  };
  // The virtual key column differs from the code column. For example, row 91 (Num Enter) carries
  // 0x101 and the M and FN rows carry 0.
  const Case cases[] = {
      {0, "keyboard_key_LCtrl", 0xA2, {0x20, 0x01, 0}, CaptureEntry{0x1D, false}},
      {4, "keyboard_key_RCtrl", 0xA3, {0x20, 0x10, 0}, CaptureEntry{0x1D, true}},
      {7, "keyboard_key_RWin", 0x5C, {0x20, 0x80, 0}, CaptureEntry{0x5C, true}},
      {8, "keyboard_key_A", 0x41, {0x20, 0, 0x04}, CaptureEntry{0x1E, false}},
      {33, "keyboard_key_Z", 0x5A, {0x20, 0, 0x1D}, CaptureEntry{0x2C, false}},
      {43, "keyboard_key_0", 0x30, {0x20, 0, 0x27}, CaptureEntry{0x0B, false}},
      {53, "keyboard_key_xiegang", 0xDC, {0x20, 0, 0x31}, CaptureEntry{0x2B, false}},
      {57, "keyboard_key_<", 0xBC, {0x20, 0, 0x36}, CaptureEntry{0x33, false}},
      {72, "keyboard_key_F12", 0x7B, {0x20, 0, 0x45}, CaptureEntry{0x58, false}},
      {73, "keyboard_key_Print Scr", 0x2C, {0x20, 0, 0x46}, CaptureEntry{0x37, true}},
      {75, "keyboard_key_Pause", 0x13, {0x20, 0, 0x48}, CaptureEntry{0x45, false}},
      {86, "keyboard_key_Num Lock", 0x90, {0x20, 0, 0x53}, CaptureEntry{0x45, true}},
      {88, "keyboard_key_Num *", 0x6A, {0x20, 0, 0x55}, CaptureEntry{0x37, false}},
      {91, "keyboard_key_Num Enter", 0x101, {0x20, 0, 0x58}, CaptureEntry{0x1C, true}},
      {104, "keyboard_key_K45", 0xE2, {0x20, 0, 0x64}, CaptureEntry{0x56, false}},
      {105, "keyboard_key_K56", 0xC1, {0x20, 0, 0x87}, CaptureEntry{0x73, false}},
      {106, "keyboard_key_K14", 0xFF, {0x20, 0, 0x89}, CaptureEntry{0x7D, false}},
      {107, "keyboard_key_K107", 0xC2, {0x20, 0, 0x85}, CaptureEntry{0x7E, false}},
      {108, "keyboard_key_K131", 0xEB, {0x20, 0, 0x8B}, CaptureEntry{0x7B, false}},
      {109, "keyboard_key_K132", 0xFF, {0x20, 0, 0x8A}, CaptureEntry{0x79, false}},
      {110, "keyboard_key_K133", 0xFF, {0x20, 0, 0x88}, CaptureEntry{0x70, false}},
      {111, "keyboard_key_K150", 0xE9, {0x20, 0, 0x91}, CaptureEntry{0x71, false}},
      {112, "keyboard_key_K151", 0xFF, {0x20, 0, 0x90}, CaptureEntry{0x72, false}},
      {113, "keyboard_key_K42", 0xBF, {0x20, 0, 0x32}, std::nullopt},
      {126, "keyboard_key_Media Prev Track", 0xB1, {0x30, 0xB6, 0x00}, std::nullopt},
      {128, "keyboard_key_Computer", 0xB6, {0x30, 0x94, 0x01}, std::nullopt},
      {132, "keyboard_key_Power", 0x103, {0x40, 0x01, 0}, std::nullopt},
      {134, "keyboard_key_Wakeup", 0x105, {0x40, 0x04, 0}, std::nullopt},
      {135, "keyboard_key_M1", 0, {0xD0, 0xA2, 0x01}, std::nullopt},
      {139, "keyboard_key_M5", 0, {0xD0, 0xA2, 0x05}, std::nullopt},
      {140, "keyboard_key_FN", 0, {0xA0, 0x01, 0}, std::nullopt},
      {141, "keyboard_key_GM", 0, {0xA0, 0x1B, 0}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // Every case row lies below kKeyCodeRowCount; a row outside that range would make KeyCodeRowAt
    // return nullptr here.
    const KeyCodeRow& row = *KeyCodeRowAt(c.row);
    EXPECT_EQ(row.nameId, c.name);
    EXPECT_EQ(row.virtualKey, c.virtualKey);
    EXPECT_EQ(row.code, c.code);
    // ScanCodeTable() is indexed by the same row number as the key code table, so a row's capture
    // entry sits at the same index.
    if (c.capture) {
      ASSERT_LT(c.row, kCaptureRowCount);
      EXPECT_EQ(ScanCodeTable()[static_cast<size_t>(c.row)], *c.capture);
    } else {
      EXPECT_GE(c.row, kCaptureRowCount);
    }
  }
}

// CaptureKey maps a scan code and its extended flag to the index of a key code row, or to nullopt
// when no capture entry holds that pair.
TEST(KeysCodeTable, CaptureTellsKeysWithOneScanCodeApartByTheExtendedFlag) {
  struct Case {
    uint8_t scan;
    bool extended;
    std::optional<int> row;
  };
  // Each pair shares one scan code and is told apart only by the flag. For example, 0x45 with the
  // flag gives row 86 (Num Lock), and without it gives row 75 (Pause).
  const Case cases[] = {
      {0x45, true, 86},
      {0x45, false, 75},  // Num Lock, Pause
      {0x37, false, 88},
      {0x37, true, 73},  // Num *, Print Scr
      {0x1C, true, 91},
      {0x1C, false, 44},  // Num Enter, Enter
      {0x35, true, 87},
      {0x35, false, 59},  // Num /, /
      {0x1D, true, 4},
      {0x1D, false, 0},  // right and left Ctrl
      {0x52, true, 76},
      {0x52, false, 101},          // Insert, Num 0
      {0x2C, true, std::nullopt},  // Z has no extended twin
      {0x00, false, std::nullopt},
      {0xFF, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.scan) << " " << c.extended);
    // The scan code is printed in hex in the trace so that a failing pair can be matched against
    // the capture entries above.
    EXPECT_EQ(CaptureKey(c.scan, c.extended), c.row);
  }
}

// With first match winning, two capture rows with the same entry would make the later key
// impossible to capture.
TEST(KeysCodeTable, EveryCaptureRowIsReachable) {
  // Looking up each capture row's own entry must return that row; any earlier row holding the same
  // scan code and flag would be returned instead.
  for (int row = 0; row < kCaptureRowCount; ++row) {
    const CaptureEntry entry = ScanCodeTable()[static_cast<size_t>(row)];
    EXPECT_EQ(CaptureKey(entry.scanCode, entry.extended), row) << row;
  }
}

// Cross-checks the factory table against the key code table: each logical key's factory code
// must name the key printed on it.
TEST(KeysCodeTable, LogicalKeysAreNamedByTheirFactoryCode) {
  // The names are indexed by logical key. An empty string marks a key with no factory name, for
  // which LogicalKeyNameId must return an empty string rather than a prefixed one.
  const std::string_view names[kLogicalKeyCount] = {"Esc",
                                                    "F1",
                                                    "F2",
                                                    "F3",
                                                    "F4",
                                                    "F5",
                                                    "F6",
                                                    "F7",
                                                    "F8",
                                                    "F9",
                                                    "F10",
                                                    "F11",
                                                    "F12",
                                                    "Print Scr",
                                                    "Scroll Lock",
                                                    "Pause",
                                                    "",
                                                    "Media Prev Track",
                                                    "Media Play Pause",
                                                    "Media Next Track",
                                                    "",
                                                    "`",
                                                    "1",
                                                    "2",
                                                    "3",
                                                    "4",
                                                    "5",
                                                    "6",
                                                    "7",
                                                    "8",
                                                    "9",
                                                    "0",
                                                    "-",
                                                    "=",
                                                    "BackSpace",
                                                    "Insert",
                                                    "Home",
                                                    "Page Up",
                                                    "Num Lock",
                                                    "Num /",
                                                    "Num *",
                                                    "Num -",
                                                    "Tab",
                                                    "Q",
                                                    "W",
                                                    "E",
                                                    "R",
                                                    "T",
                                                    "Y",
                                                    "U",
                                                    "I",
                                                    "O",
                                                    "P",
                                                    "[",
                                                    "]",
                                                    "xiegang",
                                                    "Delete",
                                                    "End",
                                                    "Page Down",
                                                    "Num 7",
                                                    "Num 8",
                                                    "Num 9",
                                                    "K42",
                                                    "Caplk",
                                                    "A",
                                                    "S",
                                                    "D",
                                                    "F",
                                                    "G",
                                                    "H",
                                                    "J",
                                                    "K",
                                                    "L",
                                                    ";",
                                                    "'",
                                                    "Enter",
                                                    "Num 4",
                                                    "Num 5",
                                                    "Num 6",
                                                    "K132",
                                                    "K131",
                                                    "K151",
                                                    "K150",
                                                    "K133",
                                                    "LShift",
                                                    "Z",
                                                    "X",
                                                    "C",
                                                    "V",
                                                    "B",
                                                    "N",
                                                    "M",
                                                    "<",
                                                    ".",
                                                    "/",
                                                    "RShift",
                                                    "Up",
                                                    "Num 1",
                                                    "Num 2",
                                                    "Num 3",
                                                    "K56",
                                                    "K14",
                                                    "K45",
                                                    "K107",
                                                    "",
                                                    "LCtrl",
                                                    "LWin",
                                                    "LAlt",
                                                    "Space",
                                                    "RAlt",
                                                    "FN",
                                                    "App",
                                                    "RCtrl",
                                                    "Left",
                                                    "Down",
                                                    "Right",
                                                    "Num 0",
                                                    "Decimal",
                                                    "Num Enter",
                                                    "Num +",
                                                    "M1",
                                                    "M2",
                                                    "M3",
                                                    "M4",
                                                    "M5",
                                                    ""};
  for (int key = 0; key < kLogicalKeyCount; ++key) {
    SCOPED_TRACE(key);
    // Each nonempty name gets the keyboard_key_ prefix. For example, "Esc" becomes
    // keyboard_key_Esc, which is the nameId of the row matched by key 0's factory code.
    const std::string want =
        names[key].empty() ? std::string() : "keyboard_key_" + std::string(names[key]);
    EXPECT_EQ(LogicalKeyNameId(key), want);
  }
  // Indices below 0 or at kLogicalKeyCount and beyond give an empty name instead of reading
  // outside the table.
  EXPECT_EQ(LogicalKeyNameId(-1), "");
  EXPECT_EQ(LogicalKeyNameId(kLogicalKeyCount), "");
  // kKeyColourCount - 1 is the last colour slot, which lies past the logical keys, so it too has
  // no name.
  EXPECT_EQ(LogicalKeyNameId(kKeyColourCount - 1), "");
}

}  // namespace
}  // namespace korvalen
