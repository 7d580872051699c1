// Consumer codes keep the usage's low byte in p1 and its high byte in p2, as the keyboard
// stores them; the media table is written in usages so it reads like the usage tables.

#include "keys/CategoryTables.h"

#include <array>
#include <cstdint>

namespace korvalen {
namespace {

// Splits a usage into its two bytes: 0x0183 gives p1 0x83 and p2 0x01, 0x00CD gives p1 0xCD and p2
// 0.
constexpr KeyCode Consumer(uint16_t usage) {
  return {key_type::kConsumer, static_cast<uint8_t>(usage & 0xFF),
          static_cast<uint8_t>(usage >> 8)};
}

// KeyboardText adds these captions by p2 alone when p1 is 0x10, while the panel matches the whole
// code.
constexpr KeyCode Shortcut(uint8_t usage) {
  return {key_type::kKeyboard, 0x10, usage};
}

// Listed in combo order, not bit order; DescribeAssignment matches these by p1 alone.
constexpr std::array<CategoryItem, 5> kMouseButtons{{
    {{key_type::kMouseButton, 0x01, 0}, "mouse_key_left"},
    {{key_type::kMouseButton, 0x04, 0}, "mouse_key_middle"},
    {{key_type::kMouseButton, 0x02, 0}, "mouse_key_right"},
    {{key_type::kMouseButton, 0x10, 0}, "mouse_key_forward"},
    {{key_type::kMouseButton, 0x08, 0}, "mouse_key_back"},
}};

// DescribeAssignment matches DPI codes by p1 alone, so p2 does not affect their caption.
constexpr std::array<CategoryItem, 3> kDpiFunctions{{
    {{key_type::kDpi, 0x01, 0}, "mouse_key_DPI_add"},
    {{key_type::kDpi, 0x02, 0}, "mouse_key_DPI_sub"},
    {{key_type::kDpi, 0x03, 0}, "mouse_key_DPI_loop"},
}};

// System codes match by the whole code, so a system code with any p2 other than 0 names nothing.
constexpr std::array<CategoryItem, 3> kSystem{{
    {{key_type::kSystem, 0x01, 0}, "system_power"},
    {{key_type::kSystem, 0x02, 0}, "system_sleep"},
    {{key_type::kSystem, 0x04, 0}, "system_wake_up"},
}};

// An array longer than its initializers would fill the extra items with code 0, 0, 0 and an empty
// caption.
constexpr std::array<CategoryItem, 18> kMedia{{
    {Consumer(0x0183), "media_text"},
    {Consumer(0x00CD), "media_play"},
    {Consumer(0x00B7), "media_stop"},
    {Consumer(0x00B6), "media_prev"},
    {Consumer(0x00B5), "media_next"},
    {Consumer(0x00EA), "media_vol_sub"},
    {Consumer(0x00E9), "media_vol_add"},
    {Consumer(0x00E2), "media_mute"},
    {Consumer(0x0223), "web_text"},
    {Consumer(0x0227), "web_refresh"},
    {Consumer(0x0226), "wed_stop"},
    {Consumer(0x0224), "wed_back"},
    {Consumer(0x0225), "wed_forward"},
    {Consumer(0x022A), "wed_favorite"},
    {Consumer(0x0221), "web_search"},
    {Consumer(0x0194), "media_mypc"},
    {Consumer(0x0192), "media_calc"},
    {Consumer(0x018A), "media_mail"},
}};

constexpr std::array<CategoryItem, 11> kCombinations{{
    {Shortcut(0x12), "custem_open"},
    {Shortcut(0x11), "custem_new"},
    {Shortcut(0x1D), "custem_undo"},
    {Shortcut(0x16), "custem_save"},
    {Shortcut(0x06), "custem_copy"},
    {Shortcut(0x1B), "custem_cut"},
    {Shortcut(0x19), "custem_paste"},
    {Shortcut(0x09), "custem_find"},
    {Shortcut(0x04), "custem_select_all"},
    {Shortcut(0x2D), "custem_narrow"},
    {Shortcut(0x2E), "custem_magnify"},
}};

}  // namespace

// The spans view static constexpr arrays and stay valid for the whole program.
std::span<const CategoryItem> MouseButtonTable() {
  return kMouseButtons;
}
std::span<const CategoryItem> DpiFunctionTable() {
  return kDpiFunctions;
}
std::span<const CategoryItem> SystemTable() {
  return kSystem;
}
std::span<const CategoryItem> MediaTable() {
  return kMedia;
}
std::span<const CategoryItem> CombinationTable() {
  return kCombinations;
}

// Linear search on all three bytes; the first match wins, and a missing code gives no index.
std::optional<int> FindCategoryItem(std::span<const CategoryItem> table, KeyCode code) {
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i].code == code) return static_cast<int>(i);
  }
  return std::nullopt;
}

}  // namespace korvalen
