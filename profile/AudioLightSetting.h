#pragma once
// The music lighting colours of a profile ("AudioLightInfo").

#include <json/json.h>

#include <cstdint>

namespace korvalen {

struct AudioLightSetting {
  static constexpr uint8_t kMaxAudioMode = 6;

  uint8_t audioMode = 0;   // "AudioMode"
  uint8_t bkRed = 0;       // "BkColorR"
  uint8_t bkGreen = 0;     // "BkColorG"
  uint8_t bkBlue = 0;      // "BkColorB"
  uint8_t fgRed = 0;       // "FgColorR"
  uint8_t fgGreen = 0;     // "FgColorG"
  uint8_t fgBlue = 0;      // "FgColorB"
  uint8_t sevenColor = 0;  // 0/1, "7ColorFlags"
  uint8_t colorType = 0;   // 0/1, "ColorTypeFlags"

  // A stored section always reads with colour type 1 (the foreground colour is edited first,
  // whatever was edited last); anything but an object reads as all zero, and a music mode above
  // 6 as 0.
  static AudioLightSetting FromJson(const Json::Value& object);
  Json::Value ToJson() const;

  bool operator==(const AudioLightSetting&) const = default;
};

}  // namespace korvalen
