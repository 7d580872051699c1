#pragma once
// Limits of a device's macros and of their files.

#include <cstddef>
#include <cstdint>

namespace korvalen {

inline constexpr int kMaxMacros = 50;
inline constexpr size_t kMaxMacroEvents = 4000;
inline constexpr uint16_t kMaxMacroDelay = 65535;
// The highest event kind: bit 7 of the kind byte in the keyboard's macro memory marks "down".
inline constexpr int kMaxMacroEventType = 127;
// 4000 events in the styled form take about 400 KB; a larger file is not read at all, so a
// damaged or foreign file costs neither the memory nor the time.
inline constexpr size_t kMaxMacroFileBytes = 1024u * 1024u;
// Fifty entries with long names fit many times over.
inline constexpr size_t kMaxMacroListBytes = 1024u * 1024u;

}  // namespace korvalen
