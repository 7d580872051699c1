/*
 * Reads the language list from Language.config in the default data folder and looks up an entry by
 * its position or by the stored language ID. The file is loaded again on every call, and a missing
 * or malformed file reads as an empty list.
 */
#include "app/LanguageChoice.h"

#include "common/FileUtils.h"

namespace korvalen {

namespace {
Json::Value LanguageList(const std::string& defaultDataFolder) {
  Json::Value doc = LoadJsonFile(defaultDataFolder + "Language.config");
  // Anything other than an object with a "Language" array gives an empty list, so callers see no
  // entries instead of an error.
  if (!doc.isObject() || !doc["Language"].isArray()) return Json::Value(Json::arrayValue);
  return doc["Language"];
}
}  // namespace

LanguageEntry LanguageAt(const std::string& defaultDataFolder, int index) {
  LanguageEntry entry;
  Json::Value list = LanguageList(defaultDataFolder);
  // An index out of range, or an entry that is not an object, returns a default entry. Each field
  // falls back to empty or 0 when it is missing or has another type.
  if (index < 0 || index >= static_cast<int>(list.size())) return entry;
  const Json::Value& e = list[index];
  if (!e.isObject()) return entry;
  entry.name = e["Language_name"].isString() ? e["Language_name"].asString() : "";
  entry.file = e["Language_file"].isString() ? e["Language_file"].asString() : "";
  entry.id = e["Language_ID"].isIntegral() ? e["Language_ID"].asUInt() : 0;
  entry.textId = e["Language_text"].isString() ? e["Language_text"].asString() : "";
  return entry;
}

int GetLanguageIndex(const std::string& defaultDataFolder, const SettingsStore& store) {
  // An unset LANGUAGE value uses kDefaultLanguageId. An ID that is not in the list, or an empty
  // list, gives index 0.
  uint32_t id = store.ReadDword("LANGUAGE").value_or(kDefaultLanguageId);
  Json::Value list = LanguageList(defaultDataFolder);
  for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
    const Json::Value& e = list[i];
    if (e.isObject() && e["Language_ID"].isIntegral() && e["Language_ID"].asUInt() == id)
      return static_cast<int>(i);
  }
  return 0;
}

std::string FontFaceFor(int index, int currentIndex) {
  if (index == 15) return "Noto Sans Thai";
  if (index == 0) return "汉仪菱心体简";
  if (index == 2) return "Noto Sans CJK TC Regular";
  // For any other index, the face is arial only when the current index is 15, 0, 2 or -1;
  // otherwise the result is empty.
  if (currentIndex == 15 || currentIndex == 0 || currentIndex == 2 || currentIndex == -1)
    return "arial";
  return {};
}

}  // namespace korvalen
