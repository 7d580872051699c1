/*
 * Converts one sensor correction preset between its JSON object and the struct. FromJson reads the
 * three byte members and the name through the shared profile helpers, and ToJson writes them back
 * under the same four keys.
 */
#include "profile/CorrectionPreset.h"

#include "profile/ProfileJson.h"

namespace korvalen {

CorrectionPreset CorrectionPreset::FromJson(const Json::Value& object) {
  CorrectionPreset p;
  p.pixThreshold = JsonByte(JsonMember(object, "CorrectPixThresh"));
  p.minSq = JsonByte(JsonMember(object, "CorrectMinSq"));
  p.select = JsonByte(JsonMember(object, "CorrectSelect"));
  p.name = JsonString(JsonMember(object, "CorrectName"));
  return p;
}

Json::Value CorrectionPreset::ToJson() const {
  Json::Value v(Json::objectValue);
  v["CorrectPixThresh"] = pixThreshold;
  v["CorrectMinSq"] = minSq;
  v["CorrectSelect"] = select;
  v["CorrectName"] = name;
  return v;
}

}  // namespace korvalen
