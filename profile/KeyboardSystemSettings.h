#pragma once
// The keyboard's settings page: the keyboard form of "SystemStages".

#include <json/json.h>

#include <cstdint>

namespace korvalen {

struct KeyboardSystemSettings {
  uint16_t repeat = 0;       // "Repeat"
  uint16_t repeatDelay = 0;  // "RepeatDelay"
  uint16_t key6Flag = 0;     // "Key6Flag"
  uint16_t pollingRate = 0;  // "PollingRate"
  uint16_t wFlag = 0;        // "WFlag"
  uint16_t winFlag = 0;      // "WinFlag"
  uint16_t macMode = 0;      // "MacMode"
  uint16_t wheel = 0;        // "Wheel"

  static KeyboardSystemSettings FromJson(const Json::Value& object);
  Json::Value ToJson() const;

  bool operator==(const KeyboardSystemSettings&) const = default;
};

}  // namespace korvalen
