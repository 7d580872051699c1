/*
 * Converts between the light and system settings and the keyboard's parameter block. Light modes
 * go to the keyboard as codes from a mode table, looked up by index when encoding and by search
 * when decoding; IdentityModeCodes gives the table in which each mode's code is its own index.
 */
#include "device/KeyboardParamBlock.h"

#include <algorithm>

namespace korvalen {

std::vector<int32_t> IdentityModeCodes(int count) {
  // A negative count gives an empty table.
  std::vector<int32_t> codes(static_cast<size_t>(std::max(count, 0)));
  for (size_t i = 0; i < codes.size(); ++i) codes[i] = static_cast<int32_t>(i);
  return codes;
}

KeyboardParamBlock EncodeKeyboardParams(const LightSetting& light,
                                        const KeyboardSystemSettings& system,
                                        std::span<const int32_t> modeCodes, uint8_t activeProfile) {
  KeyboardParamBlock b{};
  b[0] = activeProfile;
  // A mode beyond the table is sent as its own number.
  const int32_t code = light.mode < modeCodes.size() ? modeCodes[light.mode] : light.mode;
  // Every host-driven mode goes out as kHostDrivenModeCode, which decoding leaves unmapped, so
  // reading the block back keeps the current mode.
  b[1] = IsHostDrivenMode(light.mode) ? kHostDrivenModeCode : static_cast<uint8_t>(code);
  b[2] = light.brightness;
  // Speed is stored inverted: with top level L, speed s goes out as L minus min(s, L), and
  // applying decodes it the same way.
  b[3] = static_cast<uint8_t>(kKeyboardTopLevel - std::min(light.speed, kKeyboardTopLevel));
  b[4] = light.direction;
  b[5] = light.multiColor;
  b[6] = light.red;
  b[7] = light.green;
  b[8] = light.blue;
  b[18] = light.zzccMode;
  b[19] = static_cast<uint8_t>(system.wFlag);
  b[20] = static_cast<uint8_t>(system.key6Flag);
  b[21] = static_cast<uint8_t>(system.winFlag);
  b[22] = static_cast<uint8_t>(system.pollingRate);
  return b;
}

std::optional<uint8_t> KeyboardModeOfCode(uint8_t code, std::span<const int32_t> modeCodes) {
  if (code == kHostDrivenModeCode) return std::nullopt;
  // The first mode whose code matches wins; an index above 255 cannot fit the mode byte and gives
  // none.
  const auto at = std::find(modeCodes.begin(), modeCodes.end(), int32_t{code});
  if (at == modeCodes.end() || at - modeCodes.begin() > 0xFF) return std::nullopt;
  return static_cast<uint8_t>(at - modeCodes.begin());
}

void ApplyKeyboardParams(const KeyboardParamBlock& b, std::span<const int32_t> modeCodes,
                         LightSetting& light, KeyboardSystemSettings& system) {
  if (const auto mode = KeyboardModeOfCode(b[1], modeCodes)) light.mode = *mode;
  // Brightness above the top level is clamped to it.
  light.brightness = std::min(b[2], kKeyboardTopLevel);
  light.speed = static_cast<uint8_t>(kKeyboardTopLevel - std::min(b[3], kKeyboardTopLevel));
  light.direction = b[4];
  light.multiColor = b[5];
  light.red = b[6];
  light.green = b[7];
  light.blue = b[8];
  light.zzccMode = b[18];
  // A group number at or above kKeyboardColourGroups leaves the current custom group.
  if (b[26] < kKeyboardColourGroups) light.customGroup = b[26];
  system.wFlag = b[19];
  system.key6Flag = b[20];
  system.winFlag = b[21];
}

}  // namespace korvalen
