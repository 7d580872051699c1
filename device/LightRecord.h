#pragma once
// The profile's lighting records as the lighting engine runs them: the light setting
// ("LightInfo", and back), the per-LED light list ("LightList", whose "present" flag makes a
// record valid) and the steps of a user light's effect file.

#include "lighting/EffectListPlayer.h"
#include "lighting/LightList.h"
#include "lighting/LightParams.h"
#include "profile/LedEffectStep.h"
#include "profile/LightSetting.h"

namespace korvalen {

LightParams LightParamsOf(const LightSetting& setting);
LightSetting LightSettingOf(const LightParams& params);

// A "LightList" element as an override record; present elements are valid.
LightListRecord LightListRecordOf(const LightSetting& element);
// An element of a user light's "LEDEffectList" as the player's entry.
EffectListEntry EffectListEntryOf(const LedEffectStep& step);

}  // namespace korvalen
