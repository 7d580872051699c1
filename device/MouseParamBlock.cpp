/*
 * Builds the 66 bytes the host writes to the mouse's parameter block and reads back the 71 bytes
 * it answers. The light mode goes out as a device code taken from `modeCodes` and comes back as
 * the index of that code in the same list.
 */
#include "device/MouseParamBlock.h"

#include <algorithm>

namespace korvalen {

namespace {

// The stages start at byte 14, 9 bytes each, so five stages end at byte 58, just before the flag
// byte 59.
constexpr size_t kStagesAt = 14;
constexpr size_t kStageLength = 9;
constexpr size_t kFlagByte = 59;
constexpr size_t kWidthByte = 60;
constexpr size_t kHeightByte = 62;
constexpr size_t kMinSqByte = 64;
constexpr size_t kPixThresholdByte = 65;

// Stores the value low byte first.
void PutU16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value & 0xFF);
  at[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

uint8_t MouseModeCode(uint8_t mode, std::span<const int32_t> modeCodes) {
  // Light modes 10 and above go out as mode 0.
  if (mode >= kMouseBuiltinModes) mode = 0;
  // A list that names fewer modes must not be read past its end.
  return static_cast<uint8_t>(mode < modeCodes.size() ? modeCodes[mode] : mode);
}

std::array<uint8_t, kMouseParamWriteLength> EncodeMouseParams(const MouseParamInput& in,
                                                              std::span<const int32_t> modeCodes) {
  std::array<uint8_t, kMouseParamWriteLength> b{};
  b[0] = in.activeProfile;
  b[1] = MouseModeCode(in.light.mode, modeCodes);
  b[2] = in.light.brightness;
  // Speed is stored inverted and capped at 4: speed 1 goes out as 3, and any speed of 4 or more
  // goes out as 0.
  b[3] = static_cast<uint8_t>(kMouseTopLevel - std::min(in.light.speed, kMouseTopLevel));
  b[4] = in.light.direction;
  b[5] = in.light.multiColor;
  b[6] = in.light.red;
  b[7] = in.light.green;
  b[8] = in.light.blue;
  // Only the low byte of the report rate is stored.
  b[11] = static_cast<uint8_t>(in.reportRate & 0xFF);
  b[kMouseActiveStageByte] = static_cast<uint8_t>(in.activeStage & 0xFF);
  // Stages past the fifth are dropped, and a stage not given leaves its 9 bytes zero.
  const size_t stages = std::min<size_t>(in.stages.size(), kMouseStageCount);
  for (size_t s = 0; s < stages; ++s) {
    const DpiStage& stage = in.stages[s];
    uint8_t* at = b.data() + kStagesAt + kStageLength * s;
    at[0] = stage.active;
    at[1] = stage.xySeparate;
    PutU16(at + 2, stage.dpiX);
    PutU16(at + 4, stage.dpiY);
    at[6] = stage.red;
    at[7] = stage.green;
    at[8] = stage.blue;
  }
  b[kFlagByte] = in.flag;
  PutU16(b.data() + kWidthByte, in.screenWidth);
  PutU16(b.data() + kHeightByte, in.screenHeight);
  // The first preset with a nonzero select wins; with none, bytes 64 and 65 stay 0.
  const auto selected = std::find_if(in.presets.begin(), in.presets.end(),
                                     [](const CorrectionPreset& p) { return p.select != 0; });
  if (selected != in.presets.end()) {
    b[kMinSqByte] = selected->minSq;
    b[kPixThresholdByte] = selected->pixThreshold;
  }
  return b;
}

void ApplyMouseParams(MouseParamBlock& block, std::span<const int32_t> modeCodes,
                      LightSetting& light) {
  // The index must fit one byte; a code not found in the list leaves byte 1 as the mouse sent it.
  const auto at = std::find(modeCodes.begin(), modeCodes.end(), int32_t{block[1]});
  if (at != modeCodes.end() && at - modeCodes.begin() <= 0xFF)
    block[1] = static_cast<uint8_t>(at - modeCodes.begin());
  block[9] = 0;
  light.mode = block[1];
  light.brightness = block[2];
  // This reverses the speed inversion of the write: stored 3 reads as 1.
  light.speed = static_cast<uint8_t>(kMouseTopLevel - std::min(block[3], kMouseTopLevel));
  light.multiColor = block[5];
  light.red = block[6];
  light.green = block[7];
  light.blue = block[8];
}

}  // namespace korvalen
