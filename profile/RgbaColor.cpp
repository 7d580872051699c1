/*
 * Reads a per-key colour from a JSON object's Red, Green, Blue and Alpha members through JsonByte,
 * and writes all four back as numbers.
 */
#include "profile/RgbaColor.h"

#include "profile/ProfileJson.h"

namespace korvalen {

RgbaColor RgbaColor::FromJson(const Json::Value& object) {
  return {JsonByte(JsonMember(object, "Red")), JsonByte(JsonMember(object, "Green")),
          JsonByte(JsonMember(object, "Blue")), JsonByte(JsonMember(object, "Alpha"))};
}

Json::Value RgbaColor::ToJson() const {
  Json::Value v(Json::objectValue);
  v["Red"] = red;
  v["Green"] = green;
  v["Blue"] = blue;
  v["Alpha"] = alpha;
  return v;
}

}  // namespace korvalen
