// Every text id the program shows — key names, assignment captions and the layouts' translated
// labels — has a text in both language files; a missing one would show the bare id to the user.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <string>

#include "keys/CategoryTables.h"
#include "keys/KeyCodeTable.h"
#include "keys/KeyTableSizes.h"
#include "macro/MouseEventTable.h"

namespace korvalen::test {
namespace {

namespace fs = std::filesystem;

// The source tree root, taken from the KORVALEN_SOURCE_DIR macro. Every resource path below is
// built from it.
fs::path SourceDir() {
  return fs::path(KORVALEN_SOURCE_DIR);
}

// Reads the Text ids of one language file under resources/skin, failing on a repeated id or an
// empty value. A file that does not load yields an empty set, which the caller asserts against.
std::set<std::string> LanguageIds(const std::string& file) {
  pugi::xml_document doc;
  const auto path = SourceDir() / "resources" / "skin" / file;
  EXPECT_TRUE(doc.load_file(path.c_str())) << path;
  std::set<std::string> ids;
  for (const auto& text : doc.child("Language").children("Text")) {
    EXPECT_TRUE(ids.insert(text.attribute("id").as_string()).second)
        << file << " holds " << text.attribute("id").as_string() << " twice";
    EXPECT_STRNE(text.attribute("value").as_string(), "")
        << file << ": " << text.attribute("id").as_string();
  }
  return ids;
}

// Id → where it is used, for a readable failure.
using IdUses = std::map<std::string, std::string>;

// Adds each non-empty caption id of a category table. emplace keeps the first source recorded for
// an id seen twice.
void AddTable(IdUses& ids, std::span<const CategoryItem> table, const char* name) {
  for (const auto& item : table)
    if (!item.captionId.empty()) ids.emplace(item.captionId, name);
}

// Collects every id the key tables and panels name, each mapped to where it was found so a failure
// message can say so.
IdUses KeyTableIds() {
  IdUses ids;
  for (const auto& row : KeyCodeTable())
    if (!row.nameId.empty()) ids.emplace(row.nameId, "key code table");
  for (int key = 0; key < kLogicalKeyCount; ++key) {
    const auto id = LogicalKeyNameId(key);
    if (!id.empty()) ids.emplace(id, "logical key " + std::to_string(key));
  }
  AddTable(ids, MouseButtonTable(), "mouse button table");
  AddTable(ids, DpiFunctionTable(), "resolution function table");
  AddTable(ids, SystemTable(), "system table");
  AddTable(ids, MediaTable(), "media table");
  AddTable(ids, CombinationTable(), "combination table");
  for (const auto& entry : MouseEventTable()) ids.emplace(entry.nameId, "mouse event table");
  // Ids that the macro and recoil panels name directly rather than through a table.
  for (const char* id :
       {"message_text_2", "message_text_4", "message_text_17", "message_text_28", "message_text_30",
        "message_text_5", "message_text_5_1", "message_text_5_3", "message_text_25",
        "macro_direction_down", "macro_direction_up"})
    ids.emplace(id, "macro panel");
  for (const char* id :
       {"mouse_move_to_left_text", "mouse_move_to_right_text", "mouse_move_to_up_text",
        "mouse_move_to_down_text", "shoot_save_text", "shoot_writing_text",
        "message_text_recoil_import_failed", "message_text_recoil_same_file",
        "message_text_recoil_not_saved", "message_text_recoil_export_failed",
        "message_text_recoil_bad_file", "message_text_recoil_too_large"})
    ids.emplace(id, "recoil panel");
  return ids;
}

// Walks the layout tree depth first. Only elements whose resourcetext attribute reads as true have
// a non-empty text taken as an id.
void CollectLayoutIds(const pugi::xml_node& node, const std::string& file, IdUses& ids) {
  for (const auto& child : node.children()) {
    if (child.attribute("resourcetext").as_bool()) {
      const std::string text = child.attribute("text").as_string();
      if (!text.empty()) ids.emplace(text, file);
    }
    CollectLayoutIds(child, file, ids);
  }
}

// Scans every .xml under resources except the lan_ language files themselves. Files that fail to
// parse are skipped, and ids are tagged with their path relative to the source root.
IdUses LayoutIds() {
  IdUses ids;
  for (const auto& entry : fs::recursive_directory_iterator(SourceDir() / "resources")) {
    const auto name = entry.path().filename().string();
    if (entry.path().extension() != ".xml" || name.starts_with("lan_")) continue;
    pugi::xml_document doc;
    if (!doc.load_file(entry.path().c_str())) continue;  // not every resource is a layout
    CollectLayoutIds(doc, fs::relative(entry.path(), SourceDir()).string(), ids);
  }
  return ids;
}

class LanguageTextIds : public ::testing::TestWithParam<const char*> {};

TEST_P(LanguageTextIds, KeyTablesAndLayoutsHaveATextInEveryLanguage) {
  const auto texts = LanguageIds(GetParam());
  ASSERT_FALSE(texts.empty());
  auto used = KeyTableIds();
  // merge moves only ids not already present, so the table source is the one reported for an id
  // used in both places.
  used.merge(LayoutIds());
  // Guards against a collection that found nothing, which would let the loop below pass without
  // checking anything.
  ASSERT_GT(used.size(), 150u);  // the key tables alone name more than this
  for (const auto& [id, where] : used)
    EXPECT_TRUE(texts.count(id)) << GetParam() << " has no text for \"" << id << "\" (" << where
                                 << ")";
}

// Runs the whole check once for each language file.
INSTANTIATE_TEST_SUITE_P(Languages, LanguageTextIds, ::testing::Values("lan_en.xml", "lan_cn.xml"));

}  // namespace
}  // namespace korvalen::test
