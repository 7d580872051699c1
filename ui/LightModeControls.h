#pragma once
// Which groups of the lighting panel a mode offers, per device type (1 keyboard, 2 mouse,
// 3 mouse pad, 7 headset; the receiver types 9 and 6 count as keyboard and mouse). A mode outside
// a device's table, or an unknown device type, offers nothing but the mode choice itself.

#include <optional>

namespace korvalen {

struct LightControlStates {
  bool rainbow = false;
  bool colour = false;
  bool palette = false;
  bool brightness = false;
  bool speed = false;
  bool speedShown = true;
  bool direction = false;
  // Keyboard only; unchanged elsewhere.
  std::optional<bool> colourArea;
  // Shown only where the mode allows it and the device supports it.
  bool sameMode = false;
  bool customLayout = false;  // per-key colour groups
  bool zzccLayout = false;    // sub-modes of the zone mode
  bool audioLayout = false;   // music modes
  int colourTab = 0;          // 0 the light colour, 1 the music colours
  // Text ids of the two direction options (direction 1, direction 0); keyboard only.
  const char* leftLabel = nullptr;
  const char* rightLabel = nullptr;
};

LightControlStates LightControlsFor(int deviceType, int mode);

}  // namespace korvalen
