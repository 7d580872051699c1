#pragma once
// How the mouse, the mouse pad and the headset group their LEDs into the zones their effects
// light: 7 zones each, up to 3 LED indices per zone, -1 where a zone has no further LED.

#include <array>
#include <cstdint>
#include <span>

namespace korvalen {

using LightZone = std::array<int8_t, 3>;
using ZoneTable = std::span<const LightZone>;

// Zone z is LEDs z and 13 - z for z = 0..5; zone 6 is LEDs 6, 14 and 7.
ZoneTable MouseZoneTable();
// Zone z is LEDs z + 1 and 14 - z; LED 0 belongs to no zone.
ZoneTable PadZoneTable();
// Zone z is LEDs z and 12 - z for z = 0..5; zone 6 is the middle LED 6 alone.
ZoneTable HeadsetZoneTable();
// The headset's 13 LEDs one by one, for the effects that run over its LEDs instead of zones.
ZoneTable HeadsetLedTable();

}  // namespace korvalen
