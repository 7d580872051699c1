#pragma once
// One lighting setting: the profile's "LightInfo" and each element of its "LightList".

#include <json/json.h>

#include <cstdint>

namespace korvalen {

struct LightSetting {
  uint8_t mode = 0;        // "SelectItem" / "LEDREGMode"
  uint8_t brightness = 0;  // "Light" / "LEDBrightness"
  uint8_t speed = 0;       // "Speed" / "LEDSpeed"
  uint8_t direction = 0;   // "Fx" / "LEDDirection"
  uint8_t multiColor = 0;  // 0/1, "MultiColor" / "LEDMultiColor"
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t present = 0;      // light list only: 1 when the element was there; never stored
  uint8_t zzccMode = 0;     // "ZZCCLedMode"
  uint8_t customGroup = 0;  // "CustomGroup"
  uint8_t oldMode = 0;      // "OldLedmode"

  // "LightInfo" object; anything but an object reads as all zero.
  static LightSetting FromLightInfo(const Json::Value& object);
  Json::Value ToLightInfo() const;

  // "LightList" element: null gives an all-zero record with present 0, anything else present 1.
  static LightSetting FromLightListEntry(const Json::Value& element);
  Json::Value ToLightListEntry() const;

  bool operator==(const LightSetting&) const = default;
};

}  // namespace korvalen
