// The category tables behind the assignment panel's combos: their order, their codes and their
// agreement with the key code table.

#include <gtest/gtest.h>

#include <set>

#include "keys/CategoryTables.h"
#include "keys/KeyCodeTable.h"

namespace korvalen {
namespace {

TEST(KeysCategoryTables, ItemsKeepTheSkinsOrder) {
  struct Case {
    std::span<const CategoryItem> table;
    size_t size;
    int item;
    KeyCode code;
    std::string_view caption;
  };
  const Case cases[] = {
      {MouseButtonTable(), 5, 0, {0x10, 0x01, 0}, "mouse_key_left"},
      {MouseButtonTable(), 5, 1, {0x10, 0x04, 0}, "mouse_key_middle"},
      {MouseButtonTable(), 5, 4, {0x10, 0x08, 0}, "mouse_key_back"},
      {DpiFunctionTable(), 3, 2, {0x13, 0x03, 0}, "mouse_key_DPI_loop"},
      {SystemTable(), 3, 2, {0x40, 0x04, 0}, "system_wake_up"},
      {MediaTable(), 18, 0, {0x30, 0x83, 0x01}, "media_text"},
      {MediaTable(), 18, 7, {0x30, 0xE2, 0x00}, "media_mute"},
      {MediaTable(), 18, 17, {0x30, 0x8A, 0x01}, "media_mail"},
      {CombinationTable(), 11, 3, {0x20, 0x10, 0x16}, "custem_save"},
      {CombinationTable(), 11, 10, {0x20, 0x10, 0x2E}, "custem_magnify"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    ASSERT_EQ(c.table.size(), c.size);
    EXPECT_EQ(c.table[static_cast<size_t>(c.item)].code, c.code);
    EXPECT_EQ(c.table[static_cast<size_t>(c.item)].captionId, c.caption);
    EXPECT_EQ(FindCategoryItem(c.table, c.code), c.item);
  }
  EXPECT_EQ(FindCategoryItem(MediaTable(), {0x30, 0x00, 0x00}), std::nullopt);
  EXPECT_EQ(FindCategoryItem(CombinationTable(), {0x20, 0x01, 0x16}), std::nullopt);
}

// A combo item the panel selects by code must be the only one with that code.
TEST(KeysCategoryTables, CodesAreUniqueWithinEachTable) {
  for (auto table :
       {MouseButtonTable(), DpiFunctionTable(), SystemTable(), MediaTable(), CombinationTable()}) {
    std::set<int32_t> codes;
    for (const CategoryItem& item : table) {
      EXPECT_TRUE(codes.insert(item.code.Pack()).second) << item.captionId;
    }
  }
}

// The consumer rows of the key code table and the media table describe the same 18 keys.
TEST(KeysCategoryTables, MediaTableHoldsEveryConsumerRowOnce) {
  std::multiset<int32_t> rows;
  for (const KeyCodeRow& row : KeyCodeTable()) {
    if (row.code.type == 0x30) rows.insert(row.code.Pack());
  }
  std::multiset<int32_t> items;
  for (const CategoryItem& item : MediaTable()) items.insert(item.code.Pack());
  EXPECT_EQ(rows, items);
}

}  // namespace
}  // namespace korvalen
