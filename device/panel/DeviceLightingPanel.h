#pragma once
// What a device object needs from the lighting panel of its page: the music colour setting, and
// the light setting the panel shows.

#include <array>
#include <cstdint>

namespace korvalen {

// The nine bytes of the music colour setting in three words, low byte first: word 0 = music
// mode, background red, green, blue; word 1 = foreground red, green, blue, seven-colour flag;
// word 2 = colour type (low byte only).
using MusicColourWords = std::array<uint32_t, 3>;

// The four words of a light record (lighting/LightParams.h gives the byte order).
using LightRecordShown = std::array<uint32_t, 4>;

class IDeviceLightingPanel {
 public:
  virtual ~IDeviceLightingPanel() = default;
  virtual void ShowMusicColour(const MusicColourWords& setting) = 0;
  // Reads the setting back from the panel's controls; with takeSwatch the swatch colour becomes
  // the colour being edited.
  virtual MusicColourWords ReadMusicColour(bool takeSwatch) = 0;
  // Shows a light setting unless it is the one shown last, so that calling it whenever the
  // device's setting may have changed costs nothing and keeps what the user is editing.
  virtual void FollowLightSetting(const LightRecordShown&) {}
};

}  // namespace korvalen
