/*
 * Maps a device type and light mode to the panel states that UpdateControls applies: which groups
 * are shown or enabled, the text ids for the two direction labels, and the colour tab. Keyboards
 * (1, 9), mice (2, 6) and pads or headsets (3, 7) each have a table function. Each function starts
 * from a default LightControlStates and overrides only what a mode needs. Any other device type
 * gets the defaults unchanged.
 */
#include "ui/LightModeControls.h"

#include <initializer_list>

namespace korvalen {

namespace {

// Short names so the argument lists of Set read as a row of enabled and disabled flags.
constexpr bool E = true;
constexpr bool D = false;

bool In(int mode, std::initializer_list<int> modes) {
  for (int m : modes)
    if (m == mode) return true;
  return false;
}

// Argument order is rainbow, colour, palette, brightness, speed: Set(s, D, E, E, E, D) enables
// colour, palette and brightness only.
void Set(LightControlStates& s, bool rainbow, bool colour, bool palette, bool brightness,
         bool speed) {
  s.rainbow = rainbow;
  s.colour = colour;
  s.palette = palette;
  s.brightness = brightness;
  s.speed = speed;
}

void Labels(LightControlStates& s, const char* left, const char* right) {
  s.leftLabel = left;
  s.rightLabel = right;
}

// The keyboard starts with direction and the colour area on and left and right labels; the
// branches switch off or relabel what a mode lacks. Mode 12, for instance, keeps direction on with
// vertical labels.
LightControlStates Keyboard(int mode) {
  LightControlStates s;
  s.direction = true;
  s.colourArea = true;
  Labels(s, "light_set_right_to_left_text", "light_set_left_to_right_text");
  if (In(mode, {1, 2})) {
    Set(s, E, E, E, E, E);
  } else if (In(mode, {3, 24})) {
    Set(s, E, E, E, E, E);
    Labels(s, "light_set_clockwise_text", "light_set_anticlockwise_text");
  } else if (In(mode, {4, 11})) {
    Set(s, D, D, D, E, E);
    s.direction = false;
    s.colourArea = false;
  } else if (In(mode, {5, 8, 13, 14, 23, 25, 7, 9, 10, 15, 20})) {
    Set(s, E, E, E, E, E);
    s.direction = false;
  } else if (mode == 6) {
    Set(s, E, E, E, E, D);
    s.direction = false;
    s.sameMode = true;
  } else if (mode == 12) {
    Set(s, D, D, D, E, E);
    s.colourArea = false;
    Labels(s, "light_set_down_to_up_text", "light_set_up_to_down_text");
  } else if (mode == 16) {
    Set(s, D, D, D, E, E);
    s.speedShown = false;
    s.direction = false;
    s.colourArea = false;
    s.zzccLayout = true;
  } else if (mode == 17) {
    Set(s, E, E, E, E, D);
    s.direction = false;
  } else if (mode == 18) {
    Set(s, D, D, D, E, D);
    s.colourArea = false;
    Labels(s, "light_set_outside_to_inside_text", "light_set_inside_to_outside_text");
  } else if (mode == 19) {
    Set(s, D, E, E, E, D);
    s.speedShown = false;
    s.direction = false;
    s.customLayout = true;
  } else if (mode == 21) {
    Set(s, E, E, E, E, E);
    Labels(s, "light_set_up_to_down_text", "light_set_down_to_up_text");
  } else if (mode == 26) {
    Set(s, E, E, E, E, E);
    s.direction = false;
  } else if (mode == 27) {
    Set(s, D, D, D, E, E);
    s.direction = false;
  } else if (mode == 28) {
    Set(s, D, D, D, D, D);
    s.direction = false;
    s.sameMode = true;
  } else if (mode == 29) {
    Set(s, E, E, E, E, D);
    s.speedShown = false;
    // Mode 29 shows the music layout, and UpdateControls selects page 1 of "light_color_tablayout"
    // for it.
    s.audioLayout = true;
    s.colourTab = 1;
  } else if (mode == 30) {
    Set(s, D, D, D, E, D);
    s.direction = false;
    s.colourArea = false;
  } else {  // 0, 22 and anything above 30
    Set(s, D, D, D, D, D);
    s.direction = false;
  }
  return s;
}

// Only modes 0 and 5 offer a direction, and colourArea and the labels are never set, so
// UpdateControls leaves those groups as they were. Mode 9 and any unlisted mode keep every other
// default.
LightControlStates Mouse(int mode) {
  LightControlStates s;
  if (In(mode, {0, 5})) {
    Set(s, E, E, E, E, E);
    s.direction = true;
  } else if (mode == 1) {
    Set(s, D, D, D, E, E);
    s.sameMode = true;
  } else if (In(mode, {2, 4, 6})) {
    Set(s, E, E, E, E, E);
    s.sameMode = true;
  } else if (mode == 3) {
    Set(s, D, E, E, E, D);
    s.sameMode = true;
  } else if (In(mode, {7, 8})) {
    Set(s, D, D, D, E, E);
  } else if (mode == 9) {
    s.sameMode = true;
  }
  return s;
}

// Like the mouse table without modes 5, 6 and 7; mode 8 only turns on same mode.
LightControlStates PadOrHeadset(int mode) {
  LightControlStates s;
  if (mode == 0) {
    Set(s, E, E, E, E, E);
    s.direction = true;
  } else if (mode == 1) {
    Set(s, D, D, D, E, E);
    s.sameMode = true;
  } else if (In(mode, {2, 4})) {
    Set(s, E, E, E, E, E);
    s.sameMode = true;
  } else if (mode == 3) {
    Set(s, D, E, E, E, D);
    s.sameMode = true;
  } else if (mode == 8) {
    s.sameMode = true;
  }
  return s;
}

}  // namespace

LightControlStates LightControlsFor(int deviceType, int mode) {
  switch (deviceType) {
    case 1:
    case 9:
      return Keyboard(mode);
    case 2:
    case 6:
      return Mouse(mode);
    case 3:
    case 7:
      return PadOrHeadset(mode);
    default:
      return {};
  }
}

}  // namespace korvalen
