#pragma once
// The key code table ties the system's virtual-key codes and scan codes to assignment codes and
// to display-name ids. The factory key table, the key captions, the assignment panel and key
// capture through the keyboard hook all read this one table, so its row order is part of its
// meaning: lookups take the first row that matches.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "keys/KeyCode.h"
#include "keys/KeyTableSizes.h"

namespace korvalen {

struct KeyCodeRow {
  uint16_t virtualKey;  // the key's Windows virtual-key code (0 for keys that have none)
  KeyCode code;
  std::string_view nameId;  // language text id of the key's display name
};

// What the keyboard hook reports of a key: its set-1 scan code and the extended (E0) flag.
struct CaptureEntry {
  uint8_t scanCode;
  bool extended;

  bool operator==(const CaptureEntry&) const = default;
};

// All kKeyCodeRowCount rows in table order.
std::span<const KeyCodeRow> KeyCodeTable();
// Capture entries of rows 0 to kCaptureRowCount - 1; later rows cannot be captured.
std::span<const CaptureEntry> ScanCodeTable();

// Row `row`, or nullptr outside the table.
const KeyCodeRow* KeyCodeRowAt(int row);

// First row with the same type, p1 and p2.
std::optional<int> FindKeyCodeRow(KeyCode code);

// First row among the capture rows with this scan code and extended flag.
std::optional<int> CaptureKey(uint8_t scanCode, bool extended);

// Display-name id of logical key `logicalKey`: the name of the row holding its factory code;
// empty when no row holds it (the unused slots) or the key is outside the table.
std::string_view LogicalKeyNameId(int logicalKey);

// The modifier rows 0 to 7 (left Ctrl, Shift, Alt, Windows, then the right ones).
inline constexpr int kModifierRowCount = 8;

}  // namespace korvalen
