#pragma once
// The profile's light setting ("LightInfo") as the lighting engine runs it, and back. Both are
// typed records with the same fields; the engine's has no "present" flag, which only the profile's
// per-LED light list uses.

#include "lighting/LightParams.h"
#include "profile/LightSetting.h"

namespace korvalen {

LightParams LightParamsOf(const LightSetting& setting);
LightSetting LightSettingOf(const LightParams& params);

}  // namespace korvalen
