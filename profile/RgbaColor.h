#pragma once
// One per-key colour of a custom colour group ("CustomLightMode" / "LightColorInfo").

#include <json/json.h>

#include <cstdint>

namespace korvalen {

struct RgbaColor {
  uint8_t red = 0;    // "Red"
  uint8_t green = 0;  // "Green"
  uint8_t blue = 0;   // "Blue"
  uint8_t alpha = 0;  // "Alpha"

  static RgbaColor FromJson(const Json::Value& object);
  Json::Value ToJson() const;

  bool operator==(const RgbaColor&) const = default;
};

}  // namespace korvalen
