// The keyboard's per-key colour groups on the device API: the lighting panel's painting,
// addressed by key name.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/CustomColourRouting.h"
#include "app/DeviceApi.h"
#include "app/KeyAssignmentText.h"
#include "common/DebugLog.h"
#include "device/KeyboardKeyTables.h"
#include "device/KeyboardParamBlock.h"
#include "device/MarovexKeyboardDevice.h"
#include "keys/KeyTableSizes.h"

namespace korvalen {
namespace {

// Wraps an error kind and its message into a status, as every refusal in this file is returned.
DeviceApiStatus Error(DeviceApiError error, std::string message) {
  return {error, std::move(message)};
}

// Takes an optional '#' and then exactly six hex digits in either case as red, green and blue:
// "#FF8000" gives 255, 128 and 0. Any other length or character gives nothing.
std::optional<CustomColour> ParseColour(std::string text) {
  if (!text.empty() && text[0] == '#') text.erase(0, 1);
  if (text.size() != 6) return std::nullopt;
  uint8_t bytes[3];
  for (size_t i = 0; i < 3; ++i) {
    unsigned value = 0;
    for (size_t d = 0; d < 2; ++d) {
      const char c = text[2 * i + d];
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) return std::nullopt;
      // Two digits build one byte: 'F','F' gives 15*16+15 = 255.
      value = value * 16 + static_cast<unsigned>(digit);
    }
    bytes[i] = static_cast<uint8_t>(value);
  }
  return CustomColour{bytes[0], bytes[1], bytes[2]};
}

// The group a call means, or an error naming the groups there are.
DeviceApiResult<int> GroupOf(const CMarovexKeyboardDevice& keyboard, int group) {
  DeviceApiResult<int> out;
  // kCurrentColourGroup stands for the group the working light now uses; the error message still
  // shows the number the caller gave.
  out.value =
      group == IDeviceApi::kCurrentColourGroup ? keyboard.WorkingLight().customGroup : group;
  if (out.value < 0 || out.value >= kKeyboardColourGroups)
    out.status = Error(DeviceApiError::InvalidArgument,
                       "colour group " + std::to_string(group) + " does not exist (0 to " +
                           std::to_string(kKeyboardColourGroups - 1) + ")");
  return out;
}

}  // namespace

// Finds the keyboard and the group, then reads the group's colours by LED and gives each logical
// key that has an LED its colour, keyed by the key's name.
DeviceApiResult<std::map<std::string, std::string>> CDeviceApi::GetKeyColours(ApiFamily family,
                                                                              int group) {
  DeviceApiResult<std::map<std::string, std::string>> out;
  Target target;
  CMarovexKeyboardDevice* keyboard = nullptr;
  if (out.status = FindKeyboard(family, "key colours", &target, &keyboard); !out.ok()) return out;
  const DeviceApiResult<int> g = GroupOf(*keyboard, group);
  if (out.status = g.status; !out.ok()) return out;
  // Without key tables no key can be placed on an LED, so the caller is asked to retry.
  const auto tables = keyboard->KeyTables();
  if (!tables) {
    out.status = Error(DeviceApiError::NotPresent, "not ready yet; try again in a moment");
    return out;
  }
  const std::vector<RgbaColor> colours = CustomKeyColours(*keyboard, g.value);
  for (int key = 0; key < kLogicalKeyCount; ++key) {
    const size_t led = tables->LedOf(key);
    if (led >= colours.size()) continue;  // a key without an LED
    char text[8];
    // Six uppercase hex digits with no '#', e.g. 255,128,0 gives "FF8000", which SetKeyColours
    // takes back unchanged.
    std::snprintf(text, sizeof text, "%02X%02X%02X", colours[led].red, colours[led].green,
                  colours[led].blue);
    out.value[LogicalKeyName(key)] = text;
  }
  return out;
}

// Checks every entry before painting, so one bad name or colour leaves the group untouched; "*"
// paints every key.
DeviceApiStatus CDeviceApi::SetKeyColours(ApiFamily family, int group,
                                          const std::map<std::string, std::string>& colours) {
  Target target;
  CMarovexKeyboardDevice* keyboard = nullptr;
  if (DeviceApiStatus status = FindKeyboard(family, "key colours", &target, &keyboard);
      !status.ok())
    return status;
  const DeviceApiResult<int> g = GroupOf(*keyboard, group);
  if (!g.ok()) return g.status;
  // An empty map is refused rather than taken as a call that changes nothing.
  if (colours.empty()) return Error(DeviceApiError::InvalidArgument, "no key colour given");
  const auto tables = keyboard->KeyTables();
  // Setting also needs a loaded profile, while GetKeyColours only needs the key tables.
  if (!tables || !keyboard->IsProfileLoaded())
    return Error(DeviceApiError::NotPresent, "not ready yet; try again in a moment");

  // Everything is checked before anything is painted.
  std::optional<CustomColour> all;
  // Collects each named key's LED and colour for the painting pass.
  std::vector<std::pair<int, CustomColour>> keys;
  for (const auto& [key, text] : colours) {
    const std::optional<CustomColour> colour = ParseColour(text);
    if (!colour)
      return Error(DeviceApiError::InvalidArgument,
                   "colour of " + key + " must be RRGGBB in hexadecimal, not \"" + text + "\"");
    if (key == "*") {
      all = colour;
      continue;
    }
    const std::optional<int> logical = FindLogicalKey(key);
    if (!logical)
      return Error(DeviceApiError::InvalidArgument,
                   "unknown key \"" + key + "\" (a name from 'key list', or key_0 to key_125)");
    const int led = tables->LedOf(*logical);
    // A key whose LED index is not below the keyboard's LED count has no light and is refused.
    if (led >= keyboard->GetLedCount())
      return Error(DeviceApiError::InvalidArgument, "key " + key + " has no light");
    keys.emplace_back(led, *colour);
  }
  // "*" first: the keys named beside it keep their own colour.
  bool ok = !all || SetAllCustomKeyColours(*keyboard, g.value, *all);
  for (const auto& [led, colour] : keys)
    ok = SetCustomKeyColour(*keyboard, g.value, led, colour) && ok;
  // Colours painted before a failure stay painted.
  if (!ok) return Error(DeviceApiError::Failed, "the key colours could not be changed");
  DebugLog("device API: %zu key colours of group %d set%s\n", keys.size(), g.value,
           all ? " over a colour for every key" : "");
  // Listeners hear of the change only when every colour was set.
  Changed(family);
  return {};
}

}  // namespace korvalen
