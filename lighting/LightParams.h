#pragma once
// The light setting the effects run on, in three forms: the plain record; the four packed words
// of the device interface (SetLightParams / GetLightParams) and of the device protocols; and the
// form the UI thread and a lighting thread share without a lock.

#include <array>
#include <atomic>
#include <cstdint>

namespace korvalen {

struct LightParams {
  uint8_t mode = 0;
  uint8_t brightness = 0;  // level 0..4
  uint8_t speed = 0;       // level 0..4, 4 fastest
  uint8_t direction = 0;   // non-zero counts the phase up
  uint8_t multiColor = 0;  // non-zero takes colours from the wheel instead of red, green, blue
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t zzccMode = 0;     // sub-mode of the keyboard's zone mode
  uint8_t customGroup = 0;  // custom colour group of the keyboard's per-key mode
  uint8_t oldMode = 0;      // mode before the last change

  bool operator==(const LightParams&) const = default;
};

// Byte by byte, low byte of word 0 first: 0 mode, 1 brightness, 2 speed, 3 direction,
// 4 multicolour, 5..7 red, green, blue, 8 unused, 9 sub-mode, 10 custom group, 11 previous mode;
// 12..15 stay 0.
using LightRecordWords = std::array<uint32_t, 4>;

LightRecordWords PackLightRecord(const LightParams& params);
// Levels above 4 read back as they are; the effects clamp them.
LightParams UnpackLightRecord(const LightRecordWords& words);

// Every field is stored and loaded on its own, so a reader may see fields of two consecutive
// settings (one step of an effect then mixes them) but never a torn field.
class SharedLightParams {
 public:
  LightParams Load() const;
  void Store(const LightParams& params);
  uint8_t Mode() const { return m_mode.load(std::memory_order_relaxed); }
  uint8_t Speed() const { return m_speed.load(std::memory_order_relaxed); }

 private:
  std::atomic<uint8_t> m_mode{0}, m_brightness{0}, m_speed{0}, m_direction{0}, m_multiColor{0},
      m_red{0}, m_green{0}, m_blue{0}, m_zzccMode{0}, m_customGroup{0}, m_oldMode{0};
};

}  // namespace korvalen
