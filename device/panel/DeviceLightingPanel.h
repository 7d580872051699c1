#pragma once
// What a device object needs from the lighting panel of its page: the music colour setting.

#include <array>
#include <cstdint>

namespace korvalen {

// The nine bytes of the music colour setting in three words, low byte first: word 0 = music
// mode, background red, green, blue; word 1 = foreground red, green, blue, seven-colour flag;
// word 2 = colour type (low byte only).
using MusicColourWords = std::array<uint32_t, 3>;

class IDeviceLightingPanel {
 public:
  virtual ~IDeviceLightingPanel() = default;
  virtual void ShowMusicColour(const MusicColourWords& setting) = 0;
  // Reads the setting back from the panel's controls; with takeSwatch the swatch colour becomes
  // the colour being edited.
  virtual MusicColourWords ReadMusicColour(bool takeSwatch) = 0;
};

}  // namespace korvalen
