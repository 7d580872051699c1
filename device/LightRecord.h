#pragma once
// The lighting record a device's lighting thread runs on, made from the profile's light setting
// and back. The record's bytes follow the setting's fields: 0 mode, 1 brightness level, 2 speed
// level, 3 direction, 4 multicolour, 5..7 red, green, blue, 8 unused, 9 sub-mode of the zone
// mode, 10 custom colour group, 11 previous mode; 12..15 stay 0.

#include <array>
#include <cstdint>

#include "profile/LightSetting.h"

namespace korvalen {

using LightRecordWords = std::array<uint32_t, 4>;

LightRecordWords LightRecordOf(const LightSetting& setting);
// Levels above 4 read back as they are; the effect steps clamp them.
LightSetting LightSettingOf(const LightRecordWords& words);

}  // namespace korvalen
