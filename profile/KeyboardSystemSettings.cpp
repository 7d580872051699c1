/*
 * Converts the keyboard's "SystemStages" object to the struct and back. All eight members are read
 * as 16-bit words and written under the same keys, so FromJson and ToJson must change together.
 */
#include "profile/KeyboardSystemSettings.h"

#include "profile/ProfileJson.h"

namespace korvalen {

KeyboardSystemSettings KeyboardSystemSettings::FromJson(const Json::Value& object) {
  KeyboardSystemSettings s;
  s.repeat = JsonWord(JsonMember(object, "Repeat"));
  s.repeatDelay = JsonWord(JsonMember(object, "RepeatDelay"));
  s.key6Flag = JsonWord(JsonMember(object, "Key6Flag"));
  s.pollingRate = JsonWord(JsonMember(object, "PollingRate"));
  s.wFlag = JsonWord(JsonMember(object, "WFlag"));
  s.winFlag = JsonWord(JsonMember(object, "WinFlag"));
  s.macMode = JsonWord(JsonMember(object, "MacMode"));
  s.wheel = JsonWord(JsonMember(object, "Wheel"));
  return s;
}

// A new object is built, so SetSystemSettings drops any other member the stored "SystemStages"
// had.
Json::Value KeyboardSystemSettings::ToJson() const {
  Json::Value v(Json::objectValue);
  v["Repeat"] = repeat;
  v["RepeatDelay"] = repeatDelay;
  v["Key6Flag"] = key6Flag;
  v["PollingRate"] = pollingRate;
  v["WFlag"] = wFlag;
  v["WinFlag"] = winFlag;
  v["MacMode"] = macMode;
  v["Wheel"] = wheel;
  return v;
}

}  // namespace korvalen
