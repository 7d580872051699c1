#pragma once
// The keyboard's onboard parameter block: 30 bytes per onboard profile at 29 × profile in the
// parameter area, holding the lighting setting, the key flags and the polling rate. Building the
// block the host writes and taking apart the block the keyboard answers.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "profile/KeyboardSystemSettings.h"
#include "profile/LightSetting.h"

namespace korvalen {

constexpr size_t kKeyboardParamBlockLength = 30;
constexpr uint16_t kKeyboardParamStride = 29;
// Byte 1 of a block in a mode the host drives with live frames.
constexpr uint8_t kHostDrivenModeCode = 0xFE;
constexpr uint8_t kKeyboardModeMusic = 29;
constexpr uint8_t kKeyboardModeHostFrames = 30;
constexpr uint8_t kKeyboardModeCustomColours = 19;
constexpr int kKeyboardModeCount = 31;
// Colour groups the keyboard keeps (512-byte pages); a group byte beyond them is not one.
constexpr int kKeyboardColourGroups = 5;
constexpr uint8_t kKeyboardTopLevel = 4;  // brightness and speed levels 0..4

using KeyboardParamBlock = std::array<uint8_t, kKeyboardParamBlockLength>;

constexpr bool IsHostDrivenMode(uint8_t mode) {
  return mode == kKeyboardModeMusic || mode == kKeyboardModeHostFrames;
}

// Without a mode list each mode index is its own device code.
std::vector<int32_t> IdentityModeCodes(int count = kKeyboardModeCount);

// The block the host writes for `light` and `system`.
KeyboardParamBlock EncodeKeyboardParams(const LightSetting& light,
                                        const KeyboardSystemSettings& system,
                                        std::span<const int32_t> modeCodes, uint8_t activeProfile);

// The mode index of a block's mode byte: none for the host-driven marker and for a code no mode
// has, so the caller keeps its current mode.
std::optional<uint8_t> KeyboardModeOfCode(uint8_t code, std::span<const int32_t> modeCodes);

// Takes a block the keyboard answered into `light` and `system`. Levels above 4 are clamped; an
// unknown mode byte and a group the keyboard does not have leave the current values. Fields
// the block does not carry keep their values.
void ApplyKeyboardParams(const KeyboardParamBlock& block, std::span<const int32_t> modeCodes,
                         LightSetting& light, KeyboardSystemSettings& system);

}  // namespace korvalen
