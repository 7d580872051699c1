#pragma once
// The keyboard's settings page as scripts read and write it: "polling-rate" (the option 0..3),
// "win-lock", "w-flag", "six-key" (on or off), "repeat-rate" (the slider's value 0..65535) and
// "repeat-delay" (the option 0..3, 250 ms to 1000 ms). Checked whole before anything is taken.

#include "platform/IDeviceApi.h"
#include "profile/KeyboardSystemSettings.h"

namespace korvalen {

ApiKeyboardSettings KeyboardSettingText(const KeyboardSystemSettings& settings);

// Applies `changes` to `settings`; on the first bad key or value returns InvalidArgument with a
// message naming it and leaves `settings` as it was.
DeviceApiStatus ApplyKeyboardSettingText(const ApiKeyboardSettings& changes,
                                         KeyboardSystemSettings* settings);

}  // namespace korvalen
