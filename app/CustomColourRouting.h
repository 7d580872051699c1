#pragma once
// The keyboard's per-key colour groups as the lighting panel and scripts change them: choosing
// the group, and painting keys of a group (one key, every key, or black for off). The panel's
// clicks and the session bus run the same functions.

#include <cstdint>
#include <vector>

#include "profile/RgbaColor.h"

namespace korvalen {

class CMarovexKeyboardDevice;

struct CustomColour {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
};

// The group becomes the keyboard's current one (profile, light setting, settings written to the
// keyboard) and its colours are loaded and, in the per-key mode, written to the keyboard. False
// for a group outside the keyboard's groups.
bool SelectCustomGroup(CMarovexKeyboardDevice& keyboard, int group, int screenWidth,
                       int screenHeight);

// Gives `leds` the colour. With `changeFrame` the keyboard's shown colour group changes (its
// preview and, in the per-key mode, the keyboard); the colours stored for `group` (none when it
// is negative) are then the shown ones, otherwise the group's stored colours with `leds`
// changed. LEDs outside the frame are skipped. False when nothing was done.
bool PaintCustomColours(CMarovexKeyboardDevice& keyboard, const std::vector<int>& leds,
                        CustomColour colour, int group, bool changeFrame);

// ---- The lighting panel ----
// A click on key `led` on the lighting page: only in the per-key mode, with the light setting's
// colour; stored when `selectedGroup` is not negative.
bool PaintCustomKeyFromPanel(CMarovexKeyboardDevice& keyboard, int led, int selectedGroup);
// "custom_bright_color_btn" (bright) and "custom_off_color_btn": every LED of the frame.
bool FillCustomKeysFromPanel(CMarovexKeyboardDevice& keyboard, bool bright, int selectedGroup);

// ---- Scripts ----
// Group `group`'s colour of key `led`, of every key, or black for every key. The frame changes
// (and the keyboard with it) only when the group is the current one and the keyboard is in the
// per-key mode. False for a group or LED outside the keyboard's, or before its profile loaded.
bool SetCustomKeyColour(CMarovexKeyboardDevice& keyboard, int group, int led, CustomColour colour);
bool SetAllCustomKeyColours(CMarovexKeyboardDevice& keyboard, int group, CustomColour colour);
bool ClearCustomKeyColours(CMarovexKeyboardDevice& keyboard, int group);
// The colours stored for a group, one per LED.
std::vector<RgbaColor> CustomKeyColours(CMarovexKeyboardDevice& keyboard, int group);

}  // namespace korvalen
