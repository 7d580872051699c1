/*
 * Converts a profile's "AudioLightInfo" object to and from AudioLightSetting one member at a time,
 * under the keys noted in the header.
 */
#include "profile/AudioLightSetting.h"

#include "profile/ProfileJson.h"

namespace korvalen {

AudioLightSetting AudioLightSetting::FromJson(const Json::Value& object) {
  AudioLightSetting s;
  if (!object.isObject()) return s;
  s.audioMode = JsonByte(JsonMember(object, "AudioMode"));
  // Seven music modes exist; a damaged or foreign profile's other value draws as the first.
  if (s.audioMode > kMaxAudioMode) s.audioMode = 0;
  s.bkRed = JsonByte(JsonMember(object, "BkColorR"));
  s.bkGreen = JsonByte(JsonMember(object, "BkColorG"));
  s.bkBlue = JsonByte(JsonMember(object, "BkColorB"));
  s.fgRed = JsonByte(JsonMember(object, "FgColorR"));
  s.fgGreen = JsonByte(JsonMember(object, "FgColorG"));
  s.fgBlue = JsonByte(JsonMember(object, "FgColorB"));
  s.sevenColor = JsonFlag(JsonMember(object, "7ColorFlags"));
  // "ColorTypeFlags" is never read, so a loaded setting always has colour type 1.
  s.colorType = 1;
  return s;
}

Json::Value AudioLightSetting::ToJson() const {
  Json::Value v(Json::objectValue);
  v["AudioMode"] = audioMode;
  v["BkColorR"] = bkRed;
  v["BkColorG"] = bkGreen;
  v["BkColorB"] = bkBlue;
  v["FgColorR"] = fgRed;
  v["FgColorG"] = fgGreen;
  v["FgColorB"] = fgBlue;
  // Any non-zero flag is written out as 1.
  v["7ColorFlags"] = sevenColor ? 1 : 0;
  v["ColorTypeFlags"] = colorType ? 1 : 0;
  return v;
}

}  // namespace korvalen
