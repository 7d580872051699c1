/*
 * Maps the keyboard system settings to and from the text key and value pairs that scripts use.
 * Reading writes numbers in decimal and flags as on or off. Writing changes a copy and copies it
 * back only after every change has passed, so one bad entry leaves every setting as it was.
 */
#include "app/KeyboardSettingText.h"

#include <optional>
#include <string>

#include "common/TextCompare.h"

namespace korvalen {
namespace {

constexpr int kLastOption = 3;
constexpr int kMaxRepeatRate = 0xFFFF;

// Only digits, at most five, then capped at `high`: "00003" gives 3, and "4" with a high of 3 is
// refused. Five digits keep the value below 100000, so the int cannot overflow.
std::optional<int> Whole(const std::string& text, int high) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > high) return std::nullopt;
  return value;
}

std::optional<bool> Switch(const std::string& text) {
  const std::string t = ToLowerAscii(text);
  // The text is lowered first, so "ON" and "Yes" count; any other word is refused.
  if (t == "on" || t == "true" || t == "1" || t == "yes") return true;
  if (t == "off" || t == "false" || t == "0" || t == "no") return false;
  return std::nullopt;
}

const char* OnOff(uint16_t flag) {
  // Any nonzero flag reads as on; writing stores exactly 1 or 0.
  return flag != 0 ? "on" : "off";
}

DeviceApiStatus Bad(const std::string& key, const std::string& value, const char* takes) {
  return {DeviceApiError::InvalidArgument, "bad " + key + " \"" + value + "\" (" + takes + ")"};
}

}  // namespace

ApiKeyboardSettings KeyboardSettingText(const KeyboardSystemSettings& settings) {
  return {{"polling-rate", std::to_string(settings.pollingRate)},
          {"win-lock", OnOff(settings.winFlag)},
          {"w-flag", OnOff(settings.wFlag)},
          {"six-key", OnOff(settings.key6Flag)},
          {"repeat-rate", std::to_string(settings.repeat)},
          {"repeat-delay", std::to_string(settings.repeatDelay)}};
}

DeviceApiStatus ApplyKeyboardSettingText(const ApiKeyboardSettings& changes,
                                         KeyboardSystemSettings* settings) {
  KeyboardSystemSettings next = *settings;
  // Changes are applied in order on the copy, so if a key appears twice, its later value is the
  // one kept.
  for (const auto& [key, value] : changes) {
    if (key == "polling-rate" || key == "repeat-delay") {
      // Both options take 0..kLastOption; the key then picks which field is written.
      const std::optional<int> n = Whole(value, kLastOption);
      if (!n) return Bad(key, value, "0..3");
      (key == "polling-rate" ? next.pollingRate : next.repeatDelay) = static_cast<uint16_t>(*n);
    } else if (key == "win-lock" || key == "w-flag" || key == "six-key") {
      const std::optional<bool> on = Switch(value);
      if (!on) return Bad(key, value, "on or off");
      uint16_t& flag =
          key == "win-lock" ? next.winFlag : (key == "w-flag" ? next.wFlag : next.key6Flag);
      flag = *on ? 1 : 0;
    } else if (key == "repeat-rate") {
      const std::optional<int> n = Whole(value, kMaxRepeatRate);
      if (!n) return Bad(key, value, "0..65535");
      next.repeat = static_cast<uint16_t>(*n);
    } else {
      return {DeviceApiError::InvalidArgument,
              "unknown keyboard setting \"" + key +
                  "\" (polling-rate, win-lock, w-flag, six-key, repeat-rate, repeat-delay)"};
    }
  }
  *settings = next;
  return {};
}

}  // namespace korvalen
