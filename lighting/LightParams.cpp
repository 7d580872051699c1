/*
 * Converts the light setting between the plain record, four packed words with the low byte first,
 * and per-field atomics; Pack and Unpack share one byte numbering, so a round trip keeps every
 * field.
 */
#include "lighting/LightParams.h"

namespace korvalen {

namespace {

constexpr uint32_t Word(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
  return uint32_t(b0) | uint32_t(b1) << 8 | uint32_t(b2) << 16 | uint32_t(b3) << 24;
}

constexpr uint8_t ByteOf(const LightRecordWords& words, int index) {
  // Byte n sits in word n / 4 at bit 8 × (n % 4); e.g. byte 9 is bits 8..15 of word 2, the
  // sub-mode.
  return static_cast<uint8_t>(words[static_cast<size_t>(index / 4)] >> (8 * (index % 4)));
}

constexpr auto kRelaxed = std::memory_order_relaxed;

}  // namespace

LightRecordWords PackLightRecord(const LightParams& p) {
  return {Word(p.mode, p.brightness, p.speed, p.direction),
          Word(p.multiColor, p.red, p.green, p.blue), Word(0, p.zzccMode, p.customGroup, p.oldMode),
          0};
}

LightParams UnpackLightRecord(const LightRecordWords& words) {
  LightParams p;
  p.mode = ByteOf(words, 0);
  p.brightness = ByteOf(words, 1);
  p.speed = ByteOf(words, 2);
  p.direction = ByteOf(words, 3);
  p.multiColor = ByteOf(words, 4);
  p.red = ByteOf(words, 5);
  p.green = ByteOf(words, 6);
  p.blue = ByteOf(words, 7);
  // Byte 8 and bytes 12..15 are not read back.
  p.zzccMode = ByteOf(words, 9);
  p.customGroup = ByteOf(words, 10);
  p.oldMode = ByteOf(words, 11);
  return p;
}

LightParams SharedLightParams::Load() const {
  LightParams p;
  p.mode = m_mode.load(kRelaxed);
  p.brightness = m_brightness.load(kRelaxed);
  p.speed = m_speed.load(kRelaxed);
  p.direction = m_direction.load(kRelaxed);
  p.multiColor = m_multiColor.load(kRelaxed);
  p.red = m_red.load(kRelaxed);
  p.green = m_green.load(kRelaxed);
  p.blue = m_blue.load(kRelaxed);
  p.zzccMode = m_zzccMode.load(kRelaxed);
  p.customGroup = m_customGroup.load(kRelaxed);
  p.oldMode = m_oldMode.load(kRelaxed);
  return p;
}

void SharedLightParams::Store(const LightParams& p) {
  // Relaxed stores give readers no guarantee of seeing the fields change in this order.
  m_mode.store(p.mode, kRelaxed);
  m_brightness.store(p.brightness, kRelaxed);
  m_speed.store(p.speed, kRelaxed);
  m_direction.store(p.direction, kRelaxed);
  m_multiColor.store(p.multiColor, kRelaxed);
  m_red.store(p.red, kRelaxed);
  m_green.store(p.green, kRelaxed);
  m_blue.store(p.blue, kRelaxed);
  m_zzccMode.store(p.zzccMode, kRelaxed);
  m_customGroup.store(p.customGroup, kRelaxed);
  m_oldMode.store(p.oldMode, kRelaxed);
}

}  // namespace korvalen
