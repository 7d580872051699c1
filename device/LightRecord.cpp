#include "device/LightRecord.h"

namespace korvalen {

namespace {

constexpr uint32_t Word(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
  return uint32_t(b0) | uint32_t(b1) << 8 | uint32_t(b2) << 16 | uint32_t(b3) << 24;
}

constexpr uint8_t ByteOf(const LightRecordWords& words, int index) {
  return static_cast<uint8_t>(words[static_cast<size_t>(index / 4)] >> (8 * (index % 4)));
}

}  // namespace

LightRecordWords LightRecordOf(const LightSetting& s) {
  return {Word(s.mode, s.brightness, s.speed, s.direction),
          Word(s.multiColor, s.red, s.green, s.blue), Word(0, s.zzccMode, s.customGroup, s.oldMode),
          0};
}

LightSetting LightSettingOf(const LightRecordWords& words) {
  LightSetting s;
  s.mode = ByteOf(words, 0);
  s.brightness = ByteOf(words, 1);
  s.speed = ByteOf(words, 2);
  s.direction = ByteOf(words, 3);
  s.multiColor = ByteOf(words, 4);
  s.red = ByteOf(words, 5);
  s.green = ByteOf(words, 6);
  s.blue = ByteOf(words, 7);
  s.zzccMode = ByteOf(words, 9);
  s.customGroup = ByteOf(words, 10);
  s.oldMode = ByteOf(words, 11);
  return s;
}

}  // namespace korvalen
