#pragma once
// One step of a user light effect file (an element of its "LEDEffectList").

#include <json/json.h>

#include <cstdint>

namespace korvalen {

struct LedEffectStep {
  uint8_t mode = 0;        // "LEDREGMode"
  uint8_t brightness = 0;  // "LEDBrightness"
  uint8_t speed = 0;       // "LEDSpeed"
  uint8_t direction = 0;   // "LEDDirection"
  uint8_t multiColor = 0;  // "LEDMultiColor"
  uint8_t red = 0;         // "red"
  uint8_t green = 0;       // "green"
  uint8_t blue = 0;        // "blue"
  int32_t time = 0;        // "Time"
  int32_t cycle = 0;       // "Cyle"

  static LedEffectStep FromJson(const Json::Value& object);
  Json::Value ToJson() const;

  bool operator==(const LedEffectStep&) const = default;
};

}  // namespace korvalen
