/*
 * Converts one resolution stage between its JSON object and the struct. Both directions use the
 * same seven keys, so a key changed in one must be changed in the other.
 */
#include "profile/DpiStage.h"

#include "profile/ProfileJson.h"

namespace korvalen {

DpiStage DpiStage::FromJson(const Json::Value& object) {
  DpiStage s;
  s.active = JsonByte(JsonMember(object, "StageActive"));
  s.xySeparate = JsonByte(JsonMember(object, "StageXY"));
  s.dpiX = JsonWord(JsonMember(object, "StageDPIX"));
  s.dpiY = JsonWord(JsonMember(object, "StageDPIY"));
  s.red = JsonByte(JsonMember(object, "StageColorR"));
  s.green = JsonByte(JsonMember(object, "StageColorG"));
  s.blue = JsonByte(JsonMember(object, "StageColorB"));
  return s;
}

// A fresh object is built, so any member of a stored stage other than these seven is dropped when
// the result replaces it.
Json::Value DpiStage::ToJson() const {
  Json::Value v(Json::objectValue);
  v["StageActive"] = active;
  v["StageXY"] = xySeparate;
  v["StageDPIX"] = dpiX;
  v["StageDPIY"] = dpiY;
  v["StageColorR"] = red;
  v["StageColorG"] = green;
  v["StageColorB"] = blue;
  return v;
}

}  // namespace korvalen
