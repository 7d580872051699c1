/*
 * Copies lighting fields one by one between the profile's light setting and the lighting engine's
 * light parameters, in both directions, and converts a light-list element and an effect step into
 * the records the lighting engine uses.
 */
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

// The element's present flag becomes the record's last byte, 1 when present and 0 otherwise.
LightListRecord LightListRecordOf(const LightSetting& s) {
  return {s.mode,      s.brightness, s.speed,
          s.direction, s.multiColor, s.red,
          s.green,     s.blue,       static_cast<uint8_t>(s.present ? 1 : 0)};
}

// The step's time field becomes timeMs; the other fields keep their names.
EffectListEntry EffectListEntryOf(const LedEffectStep& s) {
  EffectListEntry e;
  e.mode = s.mode;
  e.brightness = s.brightness;
  e.speed = s.speed;
  e.direction = s.direction;
  e.multiColor = s.multiColor;
  e.red = s.red;
  e.green = s.green;
  e.blue = s.blue;
  e.timeMs = s.time;
  e.cycle = s.cycle;
  return e;
}

}  // namespace korvalen
