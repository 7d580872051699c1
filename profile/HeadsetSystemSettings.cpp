/*
 * Converts the headset's audio settings ("SystemSetStages") between the JSON object and the
 * struct. FromJson reads all eight members as 32-bit integers, and ToJson writes them under the
 * same keys.
 */
#include "profile/HeadsetSystemSettings.h"

#include "profile/ProfileJson.h"

namespace korvalen {

HeadsetSystemSettings HeadsetSystemSettings::FromJson(const Json::Value& object) {
  HeadsetSystemSettings s;
  s.magicEnable = JsonInt32(JsonMember(object, "MagicEnable"));
  s.magicType = JsonInt32(JsonMember(object, "MagicType"));
  s.eqType = JsonInt32(JsonMember(object, "EqType"));
  // The key strings are the document's own spellings. FromJson and ToJson must keep the same
  // strings, or a saved value is not found on the next read.
  s.customEqSelectIndex = JsonInt32(JsonMember(object, "CustomEqSeletIndex"));
  s.micInSelect = JsonInt32(JsonMember(object, "MicInSelect"));
  s.micInValue = JsonInt32(JsonMember(object, "MicInValue"));
  s.micMonitorSelect = JsonInt32(JsonMember(object, "MicMoniterSelect"));
  s.micMonitorValue = JsonInt32(JsonMember(object, "MicMoniterValue"));
  return s;
}

// A new object is built, so SetSystemSettings drops any other member the stored section had.
Json::Value HeadsetSystemSettings::ToJson() const {
  Json::Value v(Json::objectValue);
  v["MagicEnable"] = magicEnable;
  v["MagicType"] = magicType;
  v["EqType"] = eqType;
  v["CustomEqSeletIndex"] = customEqSelectIndex;
  v["MicInSelect"] = micInSelect;
  v["MicInValue"] = micInValue;
  v["MicMoniterSelect"] = micMonitorSelect;
  v["MicMoniterValue"] = micMonitorValue;
  return v;
}

}  // namespace korvalen
