#pragma once
// One resolution stage of the mouse (an element of "DPIStages" / "StageDPIs"). The resolutions
// are slider positions of the mouse, not counts per inch.

#include <json/json.h>

#include <cstdint>

namespace korvalen {

struct DpiStage {
  uint8_t active = 0;      // "StageActive"
  uint8_t xySeparate = 0;  // "StageXY"
  uint16_t dpiX = 0;       // "StageDPIX"
  uint16_t dpiY = 0;       // "StageDPIY"
  uint8_t red = 0;         // "StageColorR"
  uint8_t green = 0;       // "StageColorG"
  uint8_t blue = 0;        // "StageColorB"

  static DpiStage FromJson(const Json::Value& object);
  Json::Value ToJson() const;

  bool operator==(const DpiStage&) const = default;
};

}  // namespace korvalen
