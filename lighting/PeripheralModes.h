#pragma once
// The modes of the mouse, the mouse pad and the headset that run their own effects (the others
// are base effects, lighting/LightingModes.h, or play the user light), with the zones each kind
// lights them on. Every own effect steps at the interval table's count for the speed.

#include <cstdint>
#include <span>

#include "lighting/PeripheralEffects.h"
#include "lighting/ZoneTables.h"

namespace korvalen {

enum class PeripheralEffect : uint8_t {
  Wave,
  LedStreamer,
  ZoneStreamer,
  Glow,
  Dark,  // a mode number without an effect: nothing is drawn
};

struct PeripheralModeRow {
  uint8_t mode;
  PeripheralEffect effect;
};
using PeripheralModeTable = std::span<const PeripheralModeRow>;

// Where a kind's own effects run: the zones (or LEDs) of its wave and of its zone streamer.
struct PeripheralLayout {
  ZoneTable waveZones;
  WaveSpacing waveSpacing;
  ZoneTable streamerZones;
};

// Mouse: wave (0), zone streamer (5), glow (6).
PeripheralModeTable MousePeripheralModes();
// Mouse pad and headset: wave (0), LED streamer (6), zone streamer (7); mode 5 has no effect.
PeripheralModeTable PadPeripheralModes();

PeripheralLayout MousePeripheralLayout();
PeripheralLayout PadPeripheralLayout();
PeripheralLayout HeadsetPeripheralLayout();

const PeripheralModeRow* FindPeripheralMode(PeripheralModeTable table, uint8_t mode);

}  // namespace korvalen
