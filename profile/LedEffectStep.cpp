/*
 * Converts one light effect step between its JSON object and the struct with the plain profile
 * helpers. These helpers do not refuse a wrongly typed member; the checked reading of whole effect
 * files is done by ReadStep in LightEffectFile.cpp.
 */
#include "profile/LedEffectStep.h"

#include "profile/ProfileJson.h"

namespace korvalen {

LedEffectStep LedEffectStep::FromJson(const Json::Value& object) {
  LedEffectStep s;
  s.mode = JsonByte(JsonMember(object, "LEDREGMode"));
  s.brightness = JsonByte(JsonMember(object, "LEDBrightness"));
  s.speed = JsonByte(JsonMember(object, "LEDSpeed"));
  s.direction = JsonByte(JsonMember(object, "LEDDirection"));
  s.multiColor = JsonByte(JsonMember(object, "LEDMultiColor"));
  s.red = JsonByte(JsonMember(object, "red"));
  s.green = JsonByte(JsonMember(object, "green"));
  s.blue = JsonByte(JsonMember(object, "blue"));
  // time and cycle are full 32-bit integers, while the other eight members are bytes.
  s.time = JsonInt32(JsonMember(object, "Time"));
  s.cycle = JsonInt32(JsonMember(object, "Cyle"));
  return s;
}

// Uses the same ten keys as FromJson and ReadStep, and writes every member as an integer, so
// ReadStep's type checks accept a step written here.
Json::Value LedEffectStep::ToJson() const {
  Json::Value v(Json::objectValue);
  v["LEDREGMode"] = mode;
  v["LEDBrightness"] = brightness;
  v["LEDSpeed"] = speed;
  v["LEDDirection"] = direction;
  v["LEDMultiColor"] = multiColor;
  v["red"] = red;
  v["green"] = green;
  v["blue"] = blue;
  v["Time"] = time;
  v["Cyle"] = cycle;
  return v;
}

}  // namespace korvalen
