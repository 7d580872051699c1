/*
 * Maps mouse button numbers to default three-byte key codes and name ids, and finds those buttons
 * in a device key map made of three-byte entries. FindMouseButtonPositions records where each
 * default code first appears in the map. MouseKeyTables takes those positions and builds key
 * tables, copying the map and filling the LED data with kNoLed. MouseFunctionNameId and GunNameId
 * turn codes and gun indexes into name ids, returning nullopt when nothing matches.
 */
#include "device/MouseButtonTable.h"

#include <algorithm>

namespace korvalen {

namespace {

// A button's number is its index here, so this order fixes both MouseDefaultButton's result and
// the slot order in MouseButtonPositions.
constexpr std::array<MouseButtonInfo, kMouseButtonCount> kButtons = {{
    {"mouse_key_left", {0x10, 0x01, 0x00}},
    {"mouse_key_right", {0x10, 0x02, 0x00}},
    {"mouse_key_middle", {0x10, 0x04, 0x00}},
    {"mouse_key_forward", {0x10, 0x10, 0x00}},
    {"mouse_key_back", {0x10, 0x08, 0x00}},
    {"mouse_key_DPI_add", {0x13, 0x01, 0x00}},
    {"mouse_key_DPI_sub", {0x13, 0x02, 0x00}},
    {"mouse_key_DPI_loop", {0x13, 0x03, 0x00}},
    {"keyboard_key_GM", {0xA0, 0x1B, 0x00}},
    {"mouse_key_M8_key", {0x16, 0x90, 0x01}},
    {"mouse_key_fire_key", {0x14, 0x78, 0x02}},
}};

// Indexed by param2 of a shortcut code.
constexpr std::array<std::string_view, 9> kShortcuts = {
    "custem_open", "custem_new",   "custem_undo", "custem_save",      "custem_copy",
    "custem_cut",  "custem_paste", "custem_find", "custem_select_all"};

constexpr std::array<std::string_view, 4> kGuns = {"gun_1_txt", "gun_2_txt", "gun_3_txt",
                                                   "gun_4_txt"};

constexpr uint8_t kTypeDpiShift = 0x16;
constexpr uint8_t kTypeShortcut = 0x22;
constexpr uint8_t kTypeShowWindow = 0x23;
constexpr uint8_t kSmartKey = 0x02;
constexpr uint8_t kCloseKey = 0x00;

}  // namespace

std::optional<MouseButtonInfo> MouseDefaultButton(int button) {
  // Negative or too-large button numbers give nullopt instead of indexing out of bounds.
  if (button < 0 || button >= kMouseButtonCount) return std::nullopt;
  return kButtons[static_cast<size_t>(button)];
}

MouseButtonPositions FindMouseButtonPositions(int keyCount, std::span<const uint8_t> map) {
  MouseButtonPositions positions;
  positions.fill(kNoButtonPosition);
  // Limits the scan to whole entries that fit in the map; for example, keyCount 10 with a 24-byte
  // map scans only 8 entries.
  const int k = std::clamp(keyCount, 0, static_cast<int>(map.size() / 3));
  for (int j = 0; j < kMouseButtonCount; ++j) {
    const KeyCode code = kButtons[static_cast<size_t>(j)].defaultCode;
    // Stopping below kNoButtonPosition keeps every stored slot distinct from the sentinel.
    for (int p = 0; p < k && p < kNoButtonPosition; ++p) {
      const uint8_t* at = map.data() + 3 * p;
      if (at[0] == code.type && at[1] == code.param1 && at[2] == code.param2) {
        positions[static_cast<size_t>(j)] = static_cast<uint8_t>(p);
        // Only the first matching entry counts.
        break;
      }
    }
  }
  return positions;
}

std::optional<KeyboardKeyTables> MouseKeyTables(int keyCount, std::span<const uint8_t> map,
                                                const MouseButtonPositions& positions) {
  // Counts that are not positive or exceed kMaxKeyboardPositions, and maps shorter than 3 ×
  // keyCount bytes, are rejected; bytes past that length are ignored.
  if (keyCount <= 0 || keyCount > kMaxKeyboardPositions) return std::nullopt;
  const auto length = 3 * static_cast<size_t>(keyCount);
  if (map.size() < length) return std::nullopt;
  KeyboardKeyTables t;
  t.keyCount = keyCount;
  t.keyMap.assign(map.begin(), map.begin() + static_cast<std::ptrdiff_t>(length));
  t.ledMap.assign(static_cast<size_t>(keyCount), kNoLed);
  t.positions.fill(kNoKeyPosition);
  t.leds.fill(kNoLed);
  for (int j = 0; j < kMouseButtonCount; ++j) {
    const uint8_t p = positions[static_cast<size_t>(j)];
    // Positions at or beyond keyCount are dropped and stay kNoKeyPosition.
    if (p != kNoButtonPosition && p < keyCount) t.positions[static_cast<size_t>(j)] = p;
  }
  return t;
}

std::optional<std::string> MouseFunctionNameId(KeyCode code) {
  switch (code.type) {
    case kTypeDpiShift:
      return "mouse_key_DPI_shift";
    case kTypeShortcut:
      // For example, param1 0 and param2 3 give "custem_save", while param2 9 or above gives
      // nullopt.
      if (code.param1 == 0 && code.param2 < kShortcuts.size())
        return std::string(kShortcuts[code.param2]);
      return std::nullopt;
    case kTypeShowWindow:
      if (code.param1 == 0 && code.param2 == 0) return "show_window";
      return std::nullopt;
    case key_type::kSpecial:
      if (code.param1 == kSmartKey) return "mouse_key_smart_key";
      if (code.param1 == kCloseKey) return "close_text";
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

std::optional<std::string> GunNameId(uint8_t gun) {
  // Only gun indexes 0 to 3 have ids.
  if (gun >= kGuns.size()) return std::nullopt;
  return std::string(kGuns[gun]);
}

}  // namespace korvalen
