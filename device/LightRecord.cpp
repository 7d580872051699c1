#include "device/LightRecord.h"

namespace korvalen {

LightParams LightParamsOf(const LightSetting& s) {
  LightParams p;
  p.mode = s.mode;
  p.brightness = s.brightness;
  p.speed = s.speed;
  p.direction = s.direction;
  p.multiColor = s.multiColor;
  p.red = s.red;
  p.green = s.green;
  p.blue = s.blue;
  p.zzccMode = s.zzccMode;
  p.customGroup = s.customGroup;
  p.oldMode = s.oldMode;
  return p;
}

LightSetting LightSettingOf(const LightParams& p) {
  LightSetting s;
  s.mode = p.mode;
  s.brightness = p.brightness;
  s.speed = p.speed;
  s.direction = p.direction;
  s.multiColor = p.multiColor;
  s.red = p.red;
  s.green = p.green;
  s.blue = p.blue;
  s.zzccMode = p.zzccMode;
  s.customGroup = p.customGroup;
  s.oldMode = p.oldMode;
  return s;
}

}  // namespace korvalen
