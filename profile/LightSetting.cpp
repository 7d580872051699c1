/*
 * Maps LightSetting to two JSON shapes: the profile's light settings object (FromLightInfo,
 * ToLightInfo) and an entry of the light configuration list (FromLightListEntry,
 * ToLightListEntry). The two shapes use different keys for the same fields. Only the first carries
 * zzccMode, customGroup and oldMode, and only the second sets present.
 */
#include "profile/LightSetting.h"

#include "profile/ProfileJson.h"

namespace korvalen {

LightSetting LightSetting::FromLightInfo(const Json::Value& object) {
  LightSetting s;
  s.mode = JsonByte(JsonMember(object, "SelectItem"));
  s.brightness = JsonByte(JsonMember(object, "Light"));
  s.speed = JsonByte(JsonMember(object, "Speed"));
  s.direction = JsonByte(JsonMember(object, "Fx"));
  // Here multiColor is read as a flag but direction as a byte, whereas list entries read both as
  // flags.
  s.multiColor = JsonFlag(JsonMember(object, "MultiColor"));
  s.red = JsonByte(JsonMember(object, "Red"));
  s.green = JsonByte(JsonMember(object, "Green"));
  s.blue = JsonByte(JsonMember(object, "Blue"));
  s.zzccMode = JsonByte(JsonMember(object, "ZZCCLedMode"));
  s.customGroup = JsonByte(JsonMember(object, "CustomGroup"));
  s.oldMode = JsonByte(JsonMember(object, "OldLedmode"));
  return s;
}

Json::Value LightSetting::ToLightInfo() const {
  Json::Value v(Json::objectValue);
  v["SelectItem"] = mode;
  v["Light"] = brightness;
  v["Speed"] = speed;
  v["Fx"] = direction;
  // The flag is written as 1 or 0 rather than as a boolean.
  v["MultiColor"] = multiColor ? 1 : 0;
  v["Red"] = red;
  v["Green"] = green;
  v["Blue"] = blue;
  v["ZZCCLedMode"] = zzccMode;
  v["CustomGroup"] = customGroup;
  v["OldLedmode"] = oldMode;
  return v;
}

LightSetting LightSetting::FromLightListEntry(const Json::Value& element) {
  LightSetting s;
  // A null element is an empty slot: present is not set to 1, and every field keeps its default.
  if (element.isNull()) return s;
  s.present = 1;
  s.mode = JsonByte(JsonMember(element, "LEDREGMode"));
  s.brightness = JsonByte(JsonMember(element, "LEDBrightness"));
  s.speed = JsonByte(JsonMember(element, "LEDSpeed"));
  s.direction = JsonFlag(JsonMember(element, "LEDDirection"));
  s.multiColor = JsonFlag(JsonMember(element, "LEDMultiColor"));
  s.red = JsonByte(JsonMember(element, "red"));
  s.green = JsonByte(JsonMember(element, "green"));
  s.blue = JsonByte(JsonMember(element, "blue"));
  return s;
}

Json::Value LightSetting::ToLightListEntry() const {
  // A setting whose present is 0 is written as null, which FromLightListEntry reads back as an
  // empty slot.
  if (!present) return Json::Value();
  Json::Value v(Json::objectValue);
  v["LEDREGMode"] = mode;
  v["LEDBrightness"] = brightness;
  v["LEDSpeed"] = speed;
  v["LEDDirection"] = direction ? 1 : 0;
  v["LEDMultiColor"] = multiColor ? 1 : 0;
  v["red"] = red;
  v["green"] = green;
  v["blue"] = blue;
  return v;
}

}  // namespace korvalen
