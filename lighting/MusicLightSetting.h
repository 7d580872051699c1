#pragma once
// The keyboard's music colours as the music modes read them: the sub-mode, background and
// foreground colours and the seven-colour flag (a profile's "AudioLightInfo").

#include <cstdint>

namespace korvalen {

inline constexpr uint8_t kMusicSubModeCount = 7;

struct MusicLightSetting {
  uint8_t subMode = 0;  // 0..6; anything else draws as 0
  uint8_t bkRed = 0, bkGreen = 0, bkBlue = 0;
  uint8_t fgRed = 0, fgGreen = 0, fgBlue = 0;
  uint8_t sevenColour = 0;  // non-zero: the colour wheel replaces the foreground colour
  bool operator==(const MusicLightSetting&) const = default;
};

// A sub-mode outside 0..6 (a damaged or foreign profile) reads as 0.
constexpr uint8_t ValidMusicSubMode(uint8_t subMode) {
  return subMode < kMusicSubModeCount ? subMode : 0;
}

}  // namespace korvalen
