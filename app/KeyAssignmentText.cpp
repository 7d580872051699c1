/*
 * Converts script text naming keys and assignments into key codes, and codes back into text.
 * ParseAssignment tries the fixed words and the prefixed forms (macro, scroll, fire, gun) first,
 * then the hexadecimal bytes, then a key code table row, then a function table item, and last one
 * modifier joined by '+' to a key. The scroll, fire and gun forms fill panel control values and
 * let BuildAssignmentCode build the code by the panel's rules. Each failure comes back as
 * InvalidArgument, with a message that lists the accepted forms.
 */
#include "app/KeyAssignmentText.h"

#include <array>
#include <cstdio>
#include <span>

#include "common/TextCompare.h"
#include "keys/CategoryTables.h"
#include "keys/FactoryKeyTable.h"
#include "keys/KeyCodeTable.h"
#include "keys/KeySetPanelModel.h"
#include "keys/KeyTableSizes.h"

namespace korvalen {
namespace {

constexpr std::string_view kKeyPrefix = "keyboard_key_";
constexpr std::string_view kLogicalPrefix = "key_";
constexpr std::string_view kMacroPrefix = "macro:";
constexpr std::string_view kHorizontalPrefix = "hscroll:";
constexpr std::string_view kVerticalPrefix = "vscroll:";
constexpr std::string_view kFirePrefix = "fire:";
constexpr std::string_view kGunPrefix = "gun:";
// gun:N takes 1 to kGunKeys; GunCode stores N - 1 as the panel's gun key.
constexpr int kGunKeys = 4;
// The ",mode=" option of a macro takes 0 up to one less than this.
constexpr int kMacroPlayModes = 4;

// A modifier name, compared against the lowered text before '+', and the bit it puts in param1 of
// a keyboard code.
struct Modifier {
  std::string_view name;
  uint8_t bit;
};
// The panel's modifier options 1 to 4, and the right-hand keys the panel keeps when captured.
constexpr std::array<Modifier, 8> kModifiers{{{"ctrl", 0x01},
                                              {"shift", 0x02},
                                              {"alt", 0x04},
                                              {"win", 0x08},
                                              {"rctrl", 0x10},
                                              {"rshift", 0x20},
                                              {"ralt", 0x40},
                                              {"rwin", 0x80}}};

// Each refusal pairs InvalidArgument and its message with an empty code; Taken pairs a default
// status with the code.
DeviceApiResult<KeyCode> Refused(std::string message) {
  return {{DeviceApiError::InvalidArgument, std::move(message)}, {}};
}

DeviceApiResult<KeyCode> Taken(KeyCode code) {
  return {{}, code};
}

// Case-blind prefix test; a text shorter than the prefix never matches.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// A decimal number of at most `digits` digits.
std::optional<int> Number(std::string_view text, size_t digits = 3) {
  // Only digits, with no sign or spaces: "007" gives 7, while "" and "-1" give none. The default
  // of three digits caps the value at 999.
  if (text.empty() || text.size() > digits) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The first table row whose name (its id without the keyboard_key_ prefix) equals `name`, ignoring
// case; table order decides between duplicates.
std::optional<KeyCode> KeyRowCode(std::string_view name) {
  for (const KeyCodeRow& row : KeyCodeTable())
    if (EqualsNoCase(KeyRowName(row.nameId), name)) return row.code;
  return std::nullopt;
}

// The tables are searched in this order and the first matching caption id wins, so an id found in
// two tables resolves to the earlier table.
std::optional<KeyCode> CategoryCode(std::string_view name) {
  for (std::span<const CategoryItem> table :
       {MouseButtonTable(), DpiFunctionTable(), SystemTable(), MediaTable(), CombinationTable()})
    for (const CategoryItem& item : table)
      if (EqualsNoCase(item.captionId, name)) return item.code;
  return std::nullopt;
}

// The whole text is tried as a macro first, so a macro name that contains a comma is still found.
// Only after that is the last comma taken as the option separator: "Intro,repeat=3" plays macro
// Intro three times.
DeviceApiResult<KeyCode> MacroCode(std::string_view spec, const std::vector<std::string>& names) {
  const std::string whole(spec);
  if (std::optional<int> index = FindMacroByText(names, whole))
    return Taken({key_type::kMacro, static_cast<uint8_t>(*index), 0});
  const size_t comma = whole.rfind(',');
  if (comma == std::string::npos) return Refused("no macro \"" + whole + "\" (see the macro list)");
  const std::string macro = whole.substr(0, comma);
  const std::string option = whole.substr(comma + 1);
  std::optional<int> index = FindMacroByText(names, macro);
  if (!index) return Refused("no macro \"" + macro + "\" (see the macro list)");
  const size_t eq = option.find('=');
  // Without '=' the option name is empty and the value is -1, so the option falls through to the
  // refusal.
  const std::string key = ToLowerAscii(option.substr(0, eq == std::string::npos ? 0 : eq));
  // A non-number, or more than three digits, also gives -1.
  const int value =
      eq == std::string::npos ? -1 : Number(std::string_view(option).substr(eq + 1)).value_or(-1);
  const auto macro8 = static_cast<uint8_t>(*index);
  // "mode=2" on the third macro gives type kMacro, param1 2 (the index) and param2 2.
  if (key == "mode" && value >= 0 && value < kMacroPlayModes)
    return Taken({key_type::kMacro, macro8, static_cast<uint8_t>(value)});
  // Repeat uses its own code type, kMacroRepeat; repeat=0 is refused.
  if (key == "repeat" && value >= 1 && value <= 255)
    return Taken({key_type::kMacroRepeat, macro8, static_cast<uint8_t>(value)});
  return Refused("bad macro option \"" + option + "\" (mode=0..3 or repeat=1..255)");
}

// "first,name=value,..." split at the commas; the first part is returned, the rest are checked
// against `names` with their limits and stored into `values` (names given once at most).
struct Setting {
  std::string_view name;
  int maximum;
  std::string* value;
};

// Empty parts are kept, so "up,,count=3" fails on the empty second part. A name given twice fails
// because its value string is already filled, which means callers must pass value strings that
// start empty. `error` is written only on failure.
std::optional<std::string> SplitSettings(std::string_view spec, std::span<Setting> settings,
                                         std::string* error) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t comma = spec.find(',', start);
    // For the last part comma is npos, and substr(start, npos) takes the rest of the text.
    parts.emplace_back(spec.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  for (size_t i = 1; i < parts.size(); ++i) {
    const size_t eq = parts[i].find('=');
    const std::string name = ToLowerAscii(parts[i].substr(0, eq == std::string::npos ? 0 : eq));
    const int value = eq == std::string::npos
                          ? -1
                          : Number(std::string_view(parts[i]).substr(eq + 1)).value_or(-1);
    Setting* found = nullptr;
    for (Setting& setting : settings)
      if (setting.name == name) found = &setting;
    // This also catches a value above the setting's maximum and a part with no '=' (value -1).
    if (!found || value < 0 || value > found->maximum || !found->value->empty()) {
      *error = "bad setting \"" + parts[i] + "\"";
      return std::nullopt;
    }
    *found->value = std::to_string(value);
  }
  // parts always holds at least one element, possibly empty, so front() is valid.
  return parts.front();
}

// Scrolls, repeated clicks and gun keys are built by the key panel's own rules from the values
// its edits and combos would hold.
DeviceApiResult<KeyCode> PanelCode(const KeySetControls& controls) {
  // Only `controls` carries data; the other arguments are passed empty or zero.
  return Taken(BuildAssignmentCode(controls, {}, {}, 0));
}

DeviceApiResult<KeyCode> ScrollCode(std::string_view spec, bool vertical) {
  KeySetControls c;
  // Vertical scrolls use category 3 and the wheel fields; horizontal ones use category 2 and the
  // swing fields.
  c.category = vertical ? 3 : 2;
  std::string& count = vertical ? c.wheelCount : c.swingCount;
  std::string& delay = vertical ? c.wheelDelay : c.swingDelay;
  std::string& speed = vertical ? c.wheelSpeed : c.swingSpeed;
  std::array<Setting, 3> settings{
      {{"count", 127, &count}, {"delay", 15, &delay}, {"speed", 15, &speed}}};
  std::string error;
  const std::optional<std::string> direction = SplitSettings(spec, settings, &error);
  const char* usage = vertical ? "vscroll:up|down[,count=0..127][,delay=0..15][,speed=0..15]"
                               : "hscroll:left|right[,count=0..127][,delay=0..15][,speed=0..15]";
  if (!direction) return Refused(error + " (" + usage + ")");
  const std::string first = ToLowerAscii(*direction);
  // up or left gives direction 0 and down or right gives 1, with letter case ignored.
  if (first == (vertical ? "up" : "left"))
    (vertical ? c.wheelDirection : c.swingDirection) = 0;
  else if (first == (vertical ? "down" : "right"))
    (vertical ? c.wheelDirection : c.swingDirection) = 1;
  else
    return Refused("bad direction \"" + *direction + "\" (" + usage + ")");
  // count defaults to "1" when it is not given; delay and speed stay empty unless set.
  if (count.empty()) count = "1";
  return PanelCode(c);
}

DeviceApiResult<KeyCode> FireCode(std::string_view spec) {
  KeySetControls c;
  c.category = 5;
  std::array<Setting, 2> settings{
      {{"interval", 255, &c.fireInterval}, {"count", 255, &c.fireCount}}};
  std::string error;
  // A leading comma makes every part of spec a name=value setting, and the first part returned is
  // the empty text before it; "interval=10,count=5" becomes ",interval=10,count=5".
  const std::string whole = "," + std::string(spec);
  const std::optional<std::string> rest = SplitSettings(whole, settings, &error);
  // Both settings are required. The message says whether they were missing or malformed.
  if (!rest || c.fireInterval.empty() || c.fireCount.empty())
    return Refused((rest ? std::string("interval and count are needed") : error) +
                   " (fire:interval=0..255,count=0..255)");
  return PanelCode(c);
}

DeviceApiResult<KeyCode> GunCode(std::string_view spec) {
  const std::optional<int> number = Number(spec);
  // Number refuses a sign or more than three digits before the 1..kGunKeys range check.
  if (!number || *number < 1 || *number > kGunKeys)
    return Refused("bad gun key \"" + std::string(spec) + "\" (gun:1.." + std::to_string(kGunKeys) +
                   ")");
  KeySetControls c;
  c.category = 10;
  // The panel's gun key is zero-based: gun:1 stores 0.
  c.gunKey = *number - 1;
  return PanelCode(c);
}

}  // namespace

std::string KeyRowName(std::string_view nameId) {
  // Only a leading prefix, in any case, is cut: "KEYBOARD_KEY_Esc" gives "Esc". Ids without the
  // prefix come back unchanged.
  if (StartsWithNoCase(nameId, kKeyPrefix)) nameId.remove_prefix(kKeyPrefix.size());
  return std::string(nameId);
}

std::string LogicalKeyName(int key) {
  const std::string_view id = LogicalKeyNameId(key);
  // Key 7 with no name id becomes "key_7".
  return id.empty() ? std::string(kLogicalPrefix) + std::to_string(key) : KeyRowName(id);
}

std::optional<int> FindLogicalKey(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // Names are checked before numbers, so a key named "1" wins over logical key 1. Keys without a
  // name id are skipped here, because their key_N form is handled below.
  for (int key = 0; key < kLogicalKeyCount; ++key)
    if (!LogicalKeyNameId(key).empty() && EqualsNoCase(LogicalKeyName(key), text)) return key;
  // The prefix is optional, so "key_12" and "12" both give 12; anything at or above
  // kLogicalKeyCount is refused.
  if (StartsWithNoCase(text, kLogicalPrefix)) text.remove_prefix(kLogicalPrefix.size());
  const std::optional<int> number = Number(text);
  if (number && *number < kLogicalKeyCount) return number;
  return std::nullopt;
}

std::string AssignmentCodeText(KeyCode code) {
  char text[16];
  // Each byte becomes two upper-case hex digits: bytes 0x20, 0, 4 give "20-00-04". That is eight
  // characters plus the terminator, within the 16-byte buffer.
  std::snprintf(text, sizeof text, "%02X-%02X-%02X", code.type, code.param1, code.param2);
  return text;
}

std::optional<KeyCode> ParseAssignmentCode(std::string_view text) {
  // Exactly TT-P1-P2: length 8, with dashes at positions 2 and 5.
  if (text.size() != 8 || text[2] != '-' || text[5] != '-') return std::nullopt;
  // Either hex letter case is accepted; any other character refuses the whole text.
  auto byte = [&text](size_t at) -> std::optional<uint8_t> {
    int value = 0;
    for (size_t i = at; i < at + 2; ++i) {
      const char c = text[i];
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (digit < 0) return std::nullopt;
      value = value * 16 + digit;
    }
    return static_cast<uint8_t>(value);
  };
  const auto type = byte(0), p1 = byte(3), p2 = byte(6);
  if (!type || !p1 || !p2) return std::nullopt;
  return KeyCode{*type, *p1, *p2};
}

// Names come first, so a macro named "2" is found by name before the second macro is found by
// position. Positions are 1-based: with three macros, "1" gives index 0, while "0" or "4" give
// none.
std::optional<int> FindMacroByText(const std::vector<std::string>& names, const std::string& text) {
  for (size_t i = 0; i < names.size(); ++i)
    if (EqualsNoCase(names[i], text)) return static_cast<int>(i);
  const std::optional<int> position = Number(text);
  if (position && *position >= 1 && *position <= static_cast<int>(names.size()))
    return *position - 1;
  return std::nullopt;
}

DeviceApiResult<KeyCode> ParseAssignment(const std::string& text, KeyCode defaultCode,
                                         const std::vector<std::string>& macroNames) {
  // The order of tests matters. Prefixed forms come before the hex bytes, the hex bytes before key
  // names, and key rows before function items, so a text that fits the TT-P1-P2 shape is always
  // read as bytes.
  if (text.empty()) return Refused("no assignment given");
  if (EqualsNoCase(text, "default")) return Taken(defaultCode);
  if (EqualsNoCase(text, "none")) return Taken({});
  if (StartsWithNoCase(text, kMacroPrefix))
    return MacroCode(std::string_view(text).substr(kMacroPrefix.size()), macroNames);
  if (StartsWithNoCase(text, kHorizontalPrefix))
    return ScrollCode(std::string_view(text).substr(kHorizontalPrefix.size()), false);
  if (StartsWithNoCase(text, kVerticalPrefix))
    return ScrollCode(std::string_view(text).substr(kVerticalPrefix.size()), true);
  if (StartsWithNoCase(text, kFirePrefix))
    return FireCode(std::string_view(text).substr(kFirePrefix.size()));
  if (StartsWithNoCase(text, kGunPrefix))
    return GunCode(std::string_view(text).substr(kGunPrefix.size()));
  if (std::optional<KeyCode> code = ParseAssignmentCode(text)) return Taken(*code);
  if (std::optional<KeyCode> code = KeyRowCode(text)) return Taken(*code);
  if (std::optional<KeyCode> code = CategoryCode(text)) return Taken(*code);
  // Only the first '+' splits the text, so "Ctrl+Shift+A" looks for a key named "Shift+A". A
  // trailing '+' with nothing after it skips this step.
  if (const size_t plus = text.find('+'); plus != std::string::npos && plus + 1 < text.size()) {
    const std::string modifier = ToLowerAscii(text.substr(0, plus));
    for (const Modifier& m : kModifiers) {
      // An unknown modifier name falls through to the general refusal, not to the modifier one.
      if (modifier != m.name) continue;
      std::optional<KeyCode> key = KeyRowCode(std::string_view(text).substr(plus + 1));
      // Only an ordinary key takes a modifier; the modifier keys themselves carry theirs in p1.
      if (!key || key->type != key_type::kKeyboard || key->param1 != 0 || key->param2 == 0)
        return Refused("\"" + text.substr(plus + 1) + "\" is no key that takes a modifier");
      // "Ctrl+C" keeps C's param2 and sets param1 to 0x01.
      return Taken({key_type::kKeyboard, m.bit, key->param2});
    }
  }
  return Refused("unknown assignment \"" + text +
                 "\" (a key name such as A or F5, Ctrl+C, RShift+A, media_play, system_power, "
                 "mouse_key_left, macro:NAME, hscroll:right, vscroll:down, "
                 "fire:interval=N,count=N, gun:N, default, none, or TT-P1-P2)");
}

}  // namespace korvalen
