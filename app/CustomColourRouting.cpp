/*
 * Shared routines that change the keyboard's per-key colour groups for the lighting panel and for
 * scripts. Every painting path runs through PaintCustomColours. It either changes the shown frame
 * and stores that frame for a group, or edits a group's stored colours without touching the frame.
 * Callers choose between the two by checking whether the keyboard is in the per-key mode and
 * whether the group is the current one.
 */
#include "app/CustomColourRouting.h"

#include "app/LightRouting.h"
#include "device/KeyboardParamBlock.h"
#include "device/MarovexKeyboardDevice.h"
#include "lighting/LedEntry.h"

namespace korvalen {

namespace {

bool InPerKeyMode(const CMarovexKeyboardDevice& keyboard) {
  return keyboard.WorkingLight().mode == kKeyboardModeCustomColours;
}

bool IsGroup(int group) {
  // Valid groups run from 0 to kKeyboardColourGroups - 1; a negative group is never stored.
  return group >= 0 && group < kKeyboardColourGroups;
}

std::vector<int> EveryLed(const CMarovexKeyboardDevice& keyboard) {
  // Every LED index from 0 to GetLedCount() - 1, or empty when the count is 0.
  std::vector<int> leds(static_cast<size_t>(keyboard.GetLedCount()));
  for (size_t i = 0; i < leds.size(); ++i) leds[i] = static_cast<int>(i);
  return leds;
}

CustomColour SettingColour(const CMarovexKeyboardDevice& keyboard) {
  const LightSetting& light = keyboard.WorkingLight();
  return {light.red, light.green, light.blue};
}

}  // namespace

bool SelectCustomGroup(CMarovexKeyboardDevice& keyboard, int group, int screenWidth,
                       int screenHeight) {
  if (!IsGroup(group)) return false;
  keyboard.SetCustomGroup(group);
  // Applying the setting reloads the lighting, which loads the group's colours into the frame
  // and, in the per-key mode, writes them to the keyboard.
  ChangeLightSetting(
      keyboard, [group](LightParams& p) { p.customGroup = static_cast<uint8_t>(group); },
      screenWidth, screenHeight);
  return true;
}

bool PaintCustomColours(CMarovexKeyboardDevice& keyboard, const std::vector<int>& leds,
                        CustomColour colour, int group, bool changeFrame) {
  const int count = keyboard.GetLedCount();
  // Storing needs a valid group and a loaded profile. With neither storing nor a frame change, the
  // call has nothing to do.
  const bool store = IsGroup(group) && keyboard.IsProfileLoaded();
  if (!changeFrame && !store) return false;
  std::vector<RgbaColor> colours;
  if (changeFrame) {
    for (int led : leds) {
      if (led < 0 || led >= count) continue;
      // Each LED keeps its own alpha, except that a zero alpha becomes 255: alpha 128 stays 128,
      // alpha 0 becomes 255.
      const uint8_t alpha = LedAlpha(keyboard.CustomColourOf(led));
      keyboard.SetCustomColour(
          led, PackLedColour(colour.red, colour.green, colour.blue, alpha ? alpha : 255));
    }
    // The whole frame is read back, not only the painted LEDs, so the stored group matches what is
    // shown.
    colours.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      const uint32_t entry = keyboard.CustomColourOf(i);
      colours[static_cast<size_t>(i)] = {LedC0(entry), LedC1(entry), LedC2(entry), LedAlpha(entry)};
    }
  } else {
    // Without a frame change the group's stored colours are the base, and only `leds` change,
    // under the same alpha rule.
    colours = keyboard.Profile().GetCustomColors(group, count);
    for (int led : leds) {
      if (led < 0 || led >= count) continue;
      RgbaColor& c = colours[static_cast<size_t>(led)];
      c = {colour.red, colour.green, colour.blue, c.alpha ? c.alpha : uint8_t{255}};
    }
  }
  if (store) {
    keyboard.Profile().SetCustomColors(colours, group);
    keyboard.SaveProfile();
  }
  // Preview and upload run only when the frame changed; a store-only call leaves the keyboard as
  // it is.
  if (changeFrame) {
    keyboard.ShowLedPreview();
    keyboard.UploadCustomColours();
  }
  return true;
}

bool PaintCustomKeyFromPanel(CMarovexKeyboardDevice& keyboard, int led, int selectedGroup) {
  // In the other modes the frame belongs to the effect: a click paints nothing.
  if (!InPerKeyMode(keyboard) || led < 0 || led >= keyboard.GetLedCount()) return false;
  // A negative selectedGroup still paints the frame but stores nothing.
  return PaintCustomColours(keyboard, {led}, SettingColour(keyboard), selectedGroup, true);
}

bool FillCustomKeysFromPanel(CMarovexKeyboardDevice& keyboard, bool bright, int selectedGroup) {
  // Off is CustomColour{}, which is 0, 0, 0.
  const CustomColour colour = bright ? SettingColour(keyboard) : CustomColour{};
  return PaintCustomColours(keyboard, EveryLed(keyboard), colour, selectedGroup, true);
}

bool SetCustomKeyColour(CMarovexKeyboardDevice& keyboard, int group, int led, CustomColour colour) {
  if (!IsGroup(group) || led < 0 || led >= keyboard.GetLedCount() || !keyboard.IsProfileLoaded())
    return false;
  // Outside the per-key mode, or for a group other than the current one, the change is only
  // stored, since the frame shows something else.
  const bool live = InPerKeyMode(keyboard) && keyboard.WorkingLight().customGroup == group;
  return PaintCustomColours(keyboard, {led}, colour, group, live);
}

bool SetAllCustomKeyColours(CMarovexKeyboardDevice& keyboard, int group, CustomColour colour) {
  if (!IsGroup(group) || !keyboard.IsProfileLoaded()) return false;
  const bool live = InPerKeyMode(keyboard) && keyboard.WorkingLight().customGroup == group;
  return PaintCustomColours(keyboard, EveryLed(keyboard), colour, group, live);
}

bool ClearCustomKeyColours(CMarovexKeyboardDevice& keyboard, int group) {
  return SetAllCustomKeyColours(keyboard, group, CustomColour{});
}

std::vector<RgbaColor> CustomKeyColours(CMarovexKeyboardDevice& keyboard, int group) {
  // An invalid group gives an empty vector rather than an error.
  if (!IsGroup(group)) return {};
  return keyboard.Profile().GetCustomColors(group, keyboard.GetLedCount());
}

}  // namespace korvalen
