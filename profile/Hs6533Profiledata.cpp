/*
 * Reads and writes the headset's own sections of the device section held in m_root: the audio
 * settings object, the preset and custom equaliser curves, and the custom curve names. A curve is
 * an array of band objects {"value": n}. Getters of curves go through SectionForWrite, and
 * ReadCurve writes 0 into each null band, so even a Get call can change m_root and the next save
 * writes that change to disk. Setters change only m_root.
 */
#include "profile/Hs6533Profiledata.h"

#include "common/DebugLog.h"
#include "profile/ProfileJson.h"

namespace korvalen {
namespace {

// Ten band values of one curve, writing the bands that are missing as 0.
std::vector<int32_t> ReadCurve(Json::Value& curve) {
  // Starts from ten zeros, so a null band keeps 0 in the result.
  std::vector<int32_t> values(CHs6533Profiledata::kEqBandCount, 0);
  EnsureJsonArray(curve);
  for (size_t band = 0; band < values.size(); ++band) {
    Json::Value& entry = JsonElementForWrite(curve, band);
    const Json::Value& value = JsonMember(entry, "value");
    // Only a null value is filled in. A value of another type stays in the document as it is and
    // is read through JsonInt32.
    if (value.isNull()) {
      JsonMemberForWrite(entry, "value") = 0;
    } else {
      values[band] = JsonInt32(value);
    }
  }
  return values;
}

// Writes exactly values.size() bands, so a shorter vector gives a shorter curve. ReadCurve later
// returns zeros for the missing bands.
Json::Value CurveToJson(const std::vector<int32_t>& values) {
  Json::Value curve(Json::arrayValue);
  for (int32_t v : values) {
    Json::Value band(Json::objectValue);
    band["value"] = v;
    curve.append(std::move(band));
  }
  return curve;
}

}  // namespace

// Example: type 5 maps to group 5, type 13 to -1, and type 0 or 20 to group 1. An unknown type
// therefore shares the curve of type 1.
int32_t CHs6533Profiledata::EqGroupOf(int32_t eqType) {
  // GetEqValues and SetEqValues both return early on -1, so the custom type never touches
  // "EQHzValueInfo".
  if (eqType == kCustomEqType) return -1;
  if (eqType >= 1 && eqType <= 12) return eqType;
  return 1;
}

HeadsetSystemSettings CHs6533Profiledata::GetSystemSettings() {
  // Reads m_root on each call and refreshes m_system, so the cache always holds the result of the
  // last Get or Set.
  m_system = HeadsetSystemSettings::FromJson(JsonMember(m_root, "SystemSetStages"));
  return m_system;
}

void CHs6533Profiledata::SetSystemSettings(const HeadsetSystemSettings& settings) {
  m_system = settings;
  SectionForWrite("SystemSetStages") = settings.ToJson();
}

std::vector<int32_t> CHs6533Profiledata::GetEqValues(int32_t eqType) {
  const int32_t group = EqGroupOf(eqType);
  if (group < 0) return {};
  // The group is the element index in "EQHzValueInfo". For example, type 3 uses element 3, and no
  // type reaches element 0.
  return ReadCurve(JsonElementForWrite(SectionForWrite("EQHzValueInfo"), group));
}

void CHs6533Profiledata::SetEqValues(const std::vector<int32_t>& values, int32_t eqType) {
  const int32_t group = EqGroupOf(eqType);
  if (group < 0) return;
  // Replaces the whole group, so its band count becomes values.size().
  JsonElementForWrite(SectionForWrite("EQHzValueInfo"), group) = CurveToJson(values);
}

std::vector<std::string> CHs6533Profiledata::GetCustomEqNames() {
  std::vector<std::string> names;
  // Reads m_root without creating anything. A missing list, or a list that is not an array, gives
  // an empty vector.
  const Json::Value& list = JsonMember(m_root, "CustomEQNameInfo");
  if (!list.isArray()) return names;
  for (const Json::Value& entry : list) names.push_back(JsonString(JsonMember(entry, "Name")));
  return names;
}

void CHs6533Profiledata::SetCustomEqNames(const std::vector<std::string>& names) {
  Json::Value list(Json::arrayValue);
  for (const std::string& name : names) {
    Json::Value entry(Json::objectValue);
    entry["Name"] = name;
    list.append(std::move(entry));
  }
  // Replaces the whole list, so any extra members of stored entries are dropped.
  SectionForWrite("CustomEQNameInfo") = std::move(list);
}

std::vector<int32_t> CHs6533Profiledata::GetCustomEqValues(int32_t index) {
  // Writing element `index` grows the array, so the index is capped. For example, 255 is accepted,
  // while 256 returns ten zeros and leaves m_root untouched.
  if (index < 0 || index > kMaxListIndex) {
    DebugLog("custom equaliser curve %d ignored\n", index);
    return std::vector<int32_t>(kEqBandCount, 0);
  }
  return ReadCurve(JsonElementForWrite(SectionForWrite("CustomEQHzValueInfo"), index));
}

void CHs6533Profiledata::SetCustomEqValues(const std::vector<int32_t>& values, int32_t index) {
  // Same limit as the getter: an out-of-range index is logged and the document stays unchanged.
  if (index < 0 || index > kMaxListIndex) {
    DebugLog("custom equaliser curve %d ignored\n", index);
    return;
  }
  JsonElementForWrite(SectionForWrite("CustomEQHzValueInfo"), index) = CurveToJson(values);
}

}  // namespace korvalen
