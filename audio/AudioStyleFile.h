#pragma once
// The music styles ("AudioFile.json"): four named colours, each channel 0..9, and the selected
// one. The per-user file is seeded from the default data folder's copy the first time.

#include <array>
#include <cstdint>
#include <string>

namespace korvalen {

inline constexpr const char* kAudioStyleFileName = "AudioFile.json";

struct CAudioStyleInfo {
  static constexpr int kStyles = 4;
  static constexpr uint8_t kMaxChannel = 9;

  uint8_t selected = 0;                                   // "nAudioStyle", 0..3
  std::array<std::string, kStyles> names;                 // "nStyleName1".."nStyleName4"
  std::array<std::array<uint8_t, 3>, kStyles> colours{};  // "nStyleR0".."nStyleB3"
  bool operator==(const CAudioStyleInfo&) const = default;
};

// The default name of style `index` (0..3) when its edit is emptied.
const char* DefaultStyleName(int index);

// Reads the record from the per-user file, seeding it from `defaultPath` when the per-user file
// has no "Device". A selected style above 3 reads as 0, channels above 9 as 9; a missing
// "AudioLightInfo" leaves the record empty.
CAudioStyleInfo LoadAudioStyles(const std::string& userPath, const std::string& defaultPath);
// Writes the record into the per-user file's "Device"."AudioLightInfo", keeping the rest of the
// file. False when it cannot be written.
bool SaveAudioStyles(const std::string& userPath, const CAudioStyleInfo& styles);

}  // namespace korvalen
