/*
 * Reads and writes the keyboard's parts of m_root: the "SystemStages" object and, inside
 * "CustomLightMode", the colour groups of "LightColorInfo" and the selected group index. Each
 * getter refreshes its cached member (m_system, m_customColors or m_customGroupIndex), and each
 * setter updates both the cache and m_root.
 */
#include "profile/KeyboardProfiledata.h"

#include "common/DebugLog.h"
#include "profile/ProfileJson.h"

namespace korvalen {

KeyboardSystemSettings CKeyboardProfiledata::GetSystemSettings() {
  m_system = KeyboardSystemSettings::FromJson(JsonMember(m_root, "SystemStages"));
  return m_system;
}

void CKeyboardProfiledata::SetSystemSettings(const KeyboardSystemSettings& settings) {
  m_system = settings;
  SectionForWrite("SystemStages") = settings.ToJson();
}

std::vector<RgbaColor> CKeyboardProfiledata::GetCustomColors(int32_t group, int32_t count) {
  // A zero or negative count gives an empty list and touches no entries.
  const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
  m_customColors.assign(n, RgbaColor{});
  // The cache has already been reset to zeros, so a rejected group returns `count` zero colours.
  // For example, group 300 with count 4 gives four zeros.
  if (group < 0 || group > kMaxListIndex) {
    DebugLog("custom colour group %d ignored\n", group);
    return m_customColors;
  }

  Json::Value& groups = JsonMemberForWrite(SectionForWrite("CustomLightMode"), "LightColorInfo");
  // Only entries 0..count-1 are visited. Extra stored entries stay in the document but are not
  // returned.
  Json::Value& entries = EnsureJsonArray(JsonElementForWrite(groups, group));
  for (size_t i = 0; i < n; ++i) {
    Json::Value& entry = JsonElementForWrite(entries, i);
    // An entry that is not an object, such as null or a number, is overwritten with a zero colour,
    // so the document matches what was returned.
    if (entry.isObject()) {
      m_customColors[i] = RgbaColor::FromJson(entry);
    } else {
      entry = RgbaColor{}.ToJson();
    }
  }
  return m_customColors;
}

void CKeyboardProfiledata::SetCustomColors(const std::vector<RgbaColor>& colors, int32_t group) {
  if (group < 0 || group > kMaxListIndex) {
    DebugLog("custom colour group %d ignored\n", group);
    return;
  }
  // The group in m_root is replaced whole, so its length becomes colors.size().
  m_customColors = colors;
  Json::Value entries(Json::arrayValue);
  for (const RgbaColor& color : colors) entries.append(color.ToJson());
  Json::Value& groups = JsonMemberForWrite(SectionForWrite("CustomLightMode"), "LightColorInfo");
  JsonElementForWrite(groups, group) = std::move(entries);
}

int32_t CKeyboardProfiledata::GetCustomGroupIndex() {
  m_customGroupIndex =
      JsonInt32(JsonMember(JsonMember(m_root, "CustomLightMode"), "CustomLightModeGroupIndex"));
  return m_customGroupIndex;
}

void CKeyboardProfiledata::SetCustomGroupIndex(int32_t group) {
  m_customGroupIndex = group;
  // Unlike the colour groups, the selected index is stored without a range check.
  JsonMemberForWrite(SectionForWrite("CustomLightMode"), "CustomLightModeGroupIndex") = group;
}

}  // namespace korvalen
