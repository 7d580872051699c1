#pragma once
// The headset's audio settings ("SystemSetStages").

#include <json/json.h>

#include <cstdint>

namespace korvalen {

struct HeadsetSystemSettings {
  int32_t magicEnable = 0;          // "MagicEnable"
  int32_t magicType = 0;            // "MagicType"
  int32_t eqType = 0;               // "EqType"
  int32_t customEqSelectIndex = 0;  // "CustomEqSeletIndex"
  int32_t micInSelect = 0;          // "MicInSelect"
  int32_t micInValue = 0;           // "MicInValue"
  int32_t micMonitorSelect = 0;     // "MicMoniterSelect"
  int32_t micMonitorValue = 0;      // "MicMoniterValue"

  static HeadsetSystemSettings FromJson(const Json::Value& object);
  Json::Value ToJson() const;

  bool operator==(const HeadsetSystemSettings&) const = default;
};

}  // namespace korvalen
