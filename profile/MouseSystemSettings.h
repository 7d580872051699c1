#pragma once
// The mouse's system settings: the mouse form of "SystemStages" plus the report rate, which is
// kept apart in "ReportStages".

#include <json/json.h>

#include <cstdint>

namespace korvalen {

struct MouseSystemSettings {
  uint16_t doubleClickTime = 0;   // "DoubleClickTime"
  uint16_t mouseSpeed = 0;        // "MouseSpeed"
  uint16_t pointerPrecision = 0;  // "PointerPrecision"
  uint16_t scrollPage = 0;        // "ScorllPage"
  uint16_t wheelScrollLines = 0;  // "WheelScorlllinse"
  uint16_t reportRate = 0;        // "ReportStages" / "StageActive"

  // Each object is read on its own: a profile with only one of them keeps that one's values.
  static MouseSystemSettings FromJson(const Json::Value& systemStages,
                                      const Json::Value& reportStages);
  Json::Value ToSystemStages() const;
  Json::Value ToReportStages() const;

  bool operator==(const MouseSystemSettings&) const = default;
};

}  // namespace korvalen
