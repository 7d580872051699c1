#pragma once
// The short code lists behind the panel's category combos. The skin's combo items are laid out
// in exactly this order, so an item index is an index into these tables, and the same captions
// name an assignment on its key button.

#include <optional>
#include <span>
#include <string_view>

#include "keys/KeyCode.h"

namespace korvalen {

struct CategoryItem {
  KeyCode code;
  std::string_view captionId;  // language text id
};

// left, middle, right, forward, back
std::span<const CategoryItem> MouseButtonTable();
// DPI up, down, cycle
std::span<const CategoryItem> DpiFunctionTable();
// power, sleep, wake
std::span<const CategoryItem> SystemTable();
// 18 consumer usages, media keys first, then the browser and launch keys
std::span<const CategoryItem> MediaTable();
// 11 shortcuts, each a key with the right-Ctrl bit 0x10
std::span<const CategoryItem> CombinationTable();

// Index of the first item with exactly this code.
std::optional<int> FindCategoryItem(std::span<const CategoryItem> table, KeyCode code);

}  // namespace korvalen
