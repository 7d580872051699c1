/*
 * Converts between MouseSystemSettings and the two profile objects it is split across. FromJson
 * and the To functions use the same key strings, so a written pair reads back equal.
 */
#include "profile/MouseSystemSettings.h"

#include "profile/ProfileJson.h"

namespace korvalen {

MouseSystemSettings MouseSystemSettings::FromJson(const Json::Value& systemStages,
                                                  const Json::Value& reportStages) {
  MouseSystemSettings s;
  // JsonWord keeps the low 16 bits: 70000 reads as 4464, while a missing member or a string reads
  // 0.
  s.doubleClickTime = JsonWord(JsonMember(systemStages, "DoubleClickTime"));
  s.mouseSpeed = JsonWord(JsonMember(systemStages, "MouseSpeed"));
  s.pointerPrecision = JsonWord(JsonMember(systemStages, "PointerPrecision"));
  s.scrollPage = JsonWord(JsonMember(systemStages, "ScorllPage"));
  s.wheelScrollLines = JsonWord(JsonMember(systemStages, "WheelScorlllinse"));
  s.reportRate = JsonWord(JsonMember(reportStages, "StageActive"));
  return s;
}

Json::Value MouseSystemSettings::ToSystemStages() const {
  // A fresh object: members of "SystemStages" not listed here are lost when SetSystemSettings
  // assigns it.
  Json::Value v(Json::objectValue);
  v["DoubleClickTime"] = doubleClickTime;
  v["MouseSpeed"] = mouseSpeed;
  v["PointerPrecision"] = pointerPrecision;
  v["ScorllPage"] = scrollPage;
  v["WheelScorlllinse"] = wheelScrollLines;
  return v;
}

Json::Value MouseSystemSettings::ToReportStages() const {
  Json::Value v(Json::objectValue);
  v["StageActive"] = reportRate;
  return v;
}

}  // namespace korvalen
