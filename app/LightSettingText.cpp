/*
 * Converts a LightParams value to and from the text pairs that scripts use. Mode names come either
 * from the product's mode table, named after each row's effect, or from the panel's listed modes,
 * named after their listed text. The overloads that take a table build those names and delegate.
 * Writing works on a copy and stores it back only after every key and value has been accepted, so
 * a bad pair leaves the setting untouched.
 */
#include "app/LightSettingText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

namespace korvalen {
namespace {

constexpr uint8_t kTopLevel = 4;

const char* EffectName(BaseEffect effect) {
  switch (effect) {
    case BaseEffect::Breathing:
      return "breathing";
    case BaseEffect::BreathingCycle:
      return "breathing-cycle";
    case BaseEffect::Static:
      return "static";
    case BaseEffect::Spectrum:
      return "colour-cycle";
    case BaseEffect::Flash:
      return "blink";
    case BaseEffect::FlashCycle:
      return "blink-cycle";
    case BaseEffect::Off:
      return "off";
  }
  return "";
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Only plain decimal digits are taken, at most three, so the value stays below 1000 and cannot
// overflow. "04" is 4, while "+4", "-1" and "4.0" are refused.
std::optional<int> Whole(const std::string& text, int low, int high) {
  if (text.empty() || text.size() > 3) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

// Case-insensitive: "ON", "Yes" and "1" are all true.
std::optional<bool> Switch(const std::string& text) {
  const std::string t = Lower(text);
  if (t == "on" || t == "true" || t == "1" || t == "yes") return true;
  if (t == "off" || t == "false" || t == "0" || t == "no") return false;
  return std::nullopt;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

DeviceApiStatus Bad(std::string message) {
  return {DeviceApiError::InvalidArgument, std::move(message)};
}

// Joins mode names with ", " for the error message that lists what the product accepts.
std::string ModeList(const std::vector<ApiLightMode>& modes) {
  std::string list;
  for (const ApiLightMode& m : modes) list += (list.empty() ? "" : ", ") + m.name;
  return list;
}

}  // namespace

// Example: rows Static mode 2, Breathing mode 3 and Static mode 5 give "static", "breathing" and
// "mode-5". Numbers come from the rows, not from their positions.
std::vector<ApiLightMode> LightModeNames(LightingModeTable table) {
  std::vector<ApiLightMode> modes;
  for (const LightingModeRow& row : table) {
    std::string name = EffectName(row.effect);
    const bool taken = std::any_of(modes.begin(), modes.end(),
                                   [&](const ApiLightMode& m) { return m.name == name; });
    if (taken) name = "mode-" + std::to_string(row.mode);
    modes.push_back({row.mode, name});
  }
  return modes;
}

std::vector<ApiLightMode> LightModeNames(const std::vector<LightModeEntry>& listed) {
  std::vector<ApiLightMode> modes;
  // The 0xFF limit keeps every position representable as a uint8_t mode number. Hidden entries are
  // skipped but still counted, so numbers stay equal to list positions.
  for (size_t i = 0; i < listed.size() && i <= 0xFF; ++i) {
    if (!listed[i].visible) continue;
    std::string name;
    // Letters and digits are lower-cased, and a run of spaces, hyphens or underscores becomes one
    // "-". No "-" is added at the start, and other characters are dropped: " Wave__Left! " becomes
    // "wave-left".
    for (unsigned char c : listed[i].name) {
      if (std::isalnum(c))
        name += static_cast<char>(std::tolower(c));
      else if ((c == ' ' || c == '-' || c == '_') && !name.empty() && name.back() != '-')
        name += '-';
    }
    while (!name.empty() && name.back() == '-') name.pop_back();
    const bool taken = std::any_of(modes.begin(), modes.end(),
                                   [&](const ApiLightMode& m) { return m.name == name; });
    // A bare number would read as a mode number.
    const bool numeric =
        std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
    // all_of is true for an empty string, so a name that lost every character also becomes
    // "mode-N".
    if (taken || numeric) name = "mode-" + std::to_string(i);
    modes.push_back({static_cast<uint8_t>(i), name});
  }
  return modes;
}

ApiLightSetting LightSettingText(const LightParams& params, LightingModeTable table) {
  return LightSettingText(params, LightModeNames(table));
}

DeviceApiStatus ApplyLightSettingText(const ApiLightSetting& changes, LightingModeTable table,
                                      LightParams* params) {
  return ApplyLightSettingText(changes, LightModeNames(table), params);
}

ApiLightSetting LightSettingText(const LightParams& params,
                                 const std::vector<ApiLightMode>& modes) {
  // Falls back to "mode-N" when no listed mode has this number; if several do, the last one wins.
  std::string modeName = "mode-" + std::to_string(params.mode);
  for (const ApiLightMode& m : modes)
    if (m.number == params.mode) modeName = m.name;
  // Each component is a byte, so the text is always six hex digits plus the terminator: 255, 128,
  // 0 gives "FF8000".
  char colour[8];
  std::snprintf(colour, sizeof colour, "%02X%02X%02X", params.red, params.green, params.blue);
  return {{"mode", modeName},
          {"mode-number", std::to_string(params.mode)},
          {"brightness", std::to_string(params.brightness)},
          {"speed", std::to_string(params.speed)},
          {"direction", params.direction != 0 ? "left" : "right"},
          {"colour", colour},
          {"rainbow", params.multiColor != 0 ? "on" : "off"}};
}

DeviceApiStatus ApplyLightSettingText(const ApiLightSetting& changes,
                                      const std::vector<ApiLightMode>& modes, LightParams* params) {
  LightParams next = *params;
  bool colourGiven = false;
  bool rainbowGiven = false;
  for (const auto& [rawKey, value] : changes) {
    // Keys are case-insensitive, so "Colour" and "COLOR" are both taken.
    const std::string key = Lower(rawKey);
    if (key == "mode" || key == "mode-number") {
      std::optional<uint8_t> mode;
      const std::string wanted = Lower(value);
      // "mode" and "mode-number" accept the same forms: a name, a bare number or "mode-N". They
      // are matched only against the product's list, so a number with no listed mode is refused;
      // "3" and "mode-3" both pick mode 3 when it is listed.
      for (const ApiLightMode& m : modes)
        if (m.name == wanted || std::to_string(m.number) == wanted ||
            "mode-" + std::to_string(m.number) == wanted)
          mode = m.number;
      if (!mode) return Bad("unknown mode \"" + value + "\"; this product has: " + ModeList(modes));
      next.mode = *mode;
    } else if (key == "brightness" || key == "speed") {
      // Bounds are 0..4: "3" is taken, while "5" and "" are refused.
      std::optional<int> level = Whole(value, 0, kTopLevel);
      if (!level) return Bad(key + " must be 0 to 4, not \"" + value + "\"");
      (key == "brightness" ? next.brightness : next.speed) = static_cast<uint8_t>(*level);
    } else if (key == "direction") {
      const std::string d = Lower(value);
      if (d == "left" || d == "1") {
        next.direction = 1;
      } else if (d == "right" || d == "0") {
        next.direction = 0;
      } else {
        return Bad("direction must be left or right, not \"" + value + "\"");
      }
    } else if (key == "colour" || key == "color") {
      std::string hex = value;
      // One leading '#' is dropped and either letter case is taken: "#ff8000" gives red 255, green
      // 128, blue 0.
      if (!hex.empty() && hex[0] == '#') hex.erase(0, 1);
      if (hex.size() != 6 ||
          std::any_of(hex.begin(), hex.end(), [](char c) { return HexDigit(c) < 0; }))
        return Bad("colour must be RRGGBB in hexadecimal, not \"" + value + "\"");
      auto byte = [&](size_t at) {
        return static_cast<uint8_t>(HexDigit(hex[at]) * 16 + HexDigit(hex[at + 1]));
      };
      next.red = byte(0);
      next.green = byte(2);
      next.blue = byte(4);
      colourGiven = true;
    } else if (key == "rainbow") {
      std::optional<bool> on = Switch(value);
      if (!on) return Bad("rainbow must be on or off, not \"" + value + "\"");
      next.multiColor = *on ? 1 : 0;
      rainbowGiven = true;
    } else {
      return Bad("unknown light setting \"" + rawKey +
                 "\"; known: mode, brightness, speed, direction, colour, rainbow");
    }
  }
  // Choosing a colour ends the rainbow, as it does in the lighting panel.
  if (colourGiven && !rainbowGiven) next.multiColor = 0;
  *params = next;
  // The default status is what a caller gets when every change was taken.
  return {};
}

}  // namespace korvalen
