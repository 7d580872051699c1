#pragma once
// One sensor correction preset of the mouse (an element of "CorrectInfo").

#include <json/json.h>

#include <cstdint>
#include <string>

namespace korvalen {

struct CorrectionPreset {
  uint8_t pixThreshold = 0;  // "CorrectPixThresh"
  uint8_t minSq = 0;         // "CorrectMinSq"
  uint8_t select = 0;        // "CorrectSelect"
  std::string name;          // "CorrectName"

  static CorrectionPreset FromJson(const Json::Value& object);
  Json::Value ToJson() const;

  bool operator==(const CorrectionPreset&) const = default;
};

}  // namespace korvalen
