#pragma once
// The mouse's onboard parameter block: at 128 × profile in the parameter area, written as 66
// bytes and read as 71. It carries the lighting setting, the report rate, the active resolution
// stage and the five stages, the screen size and the selected sensor correction preset.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "profile/CorrectionPreset.h"
#include "profile/DpiStage.h"
#include "profile/LightSetting.h"

namespace korvalen {

constexpr size_t kMouseParamWriteLength = 66;
constexpr size_t kMouseParamReadLength = 71;
constexpr uint16_t kMouseParamStride = 128;
constexpr int kMouseStageCount = 5;
constexpr int kMouseReportRateOptions = 5;
constexpr uint8_t kMouseBuiltinModes = 10;
constexpr uint8_t kMouseTopLevel = 4;
constexpr size_t kMouseActiveStageByte = 12;

using MouseParamBlock = std::array<uint8_t, kMouseParamReadLength>;

struct MouseParamInput {
  LightSetting light;
  std::vector<DpiStage> stages;
  uint16_t reportRate = 0;
  int32_t activeStage = 0;
  std::vector<CorrectionPreset> presets;
  uint8_t activeProfile = 0;
  uint8_t flag = 1;
  uint16_t screenWidth = 0;
  uint16_t screenHeight = 0;
};

// The device code of a mode: a user light (10 and above) goes as mode 0; a mode the list gives
// no code for goes as its own number.
uint8_t MouseModeCode(uint8_t mode, std::span<const int32_t> modeCodes);

// The 66 bytes the host writes.
std::array<uint8_t, kMouseParamWriteLength> EncodeMouseParams(const MouseParamInput& input,
                                                              std::span<const int32_t> modeCodes);

// Takes a block the mouse answered (byte 0 already the active profile): byte 1 becomes the mode
// index when a mode has that code, byte 9 is cleared; `light` takes mode, brightness, speed,
// multi-colour and colour (direction and the rest keep their values).
void ApplyMouseParams(MouseParamBlock& block, std::span<const int32_t> modeCodes,
                      LightSetting& light);

}  // namespace korvalen
