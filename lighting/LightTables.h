#pragma once
// Constant tables of the base lighting effects: brightness levels, the breathing curve, the colour
// wheel, the four-colour list and the flash periods.

#include <array>
#include <cstdint>

namespace korvalen {

struct LightTables {
  using Rgb = std::array<uint8_t, 3>;
  static constexpr std::array<uint8_t, 5> kBrightness = {0, 63, 126, 190, 255};
  static const std::array<uint8_t, 128> kBreathingCurve;
  // 256 entries; 192..255 repeat 0..63, so any byte addresses a colour.
  static const std::array<Rgb, 256> kColourWheel;
  static constexpr std::array<Rgb, 4> kFourColours = {Rgb{0, 255, 180}, Rgb{0, 255, 0},
                                                      Rgb{255, 255, 255}, Rgb{255, 0, 0}};
  // Flash period by speed level, in units of 200 ms; also the step interval of the mouse, mouse
  // pad and headset lighting threads and of the main window's synchronised effect.
  static constexpr std::array<uint8_t, 5> kFlashPeriods = {28, 23, 18, 13, 7};
  static constexpr int kFlashPeriodUnitMs = 200;
  static constexpr uint8_t kTopLevel = 4;  // highest brightness and speed level

  // Brightness table entry of a level; levels above 4 count as 4.
  static constexpr uint8_t BrightnessOf(uint8_t level) {
    return kBrightness[level > kTopLevel ? kTopLevel : level];
  }
  // Flash period of a speed level in milliseconds; levels above 4 count as 4.
  static constexpr uint32_t FlashPeriodMs(uint8_t speed) {
    return uint32_t(kFlashPeriods[speed > kTopLevel ? kTopLevel : speed]) * kFlashPeriodUnitMs;
  }
};

}  // namespace korvalen
