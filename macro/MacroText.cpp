/*
 * Turns the comma-separated macro script into MacroEvents and prints single events back in the
 * same form. ParseMacroText cuts the text at commas, splits each item into blank-separated words
 * and hands them to ParseItem, which tells the move, type and mouse forms by their first word and
 * otherwise joins the words before the direction into a key name looked up in the key code table.
 * Key names are the table's name ids without the "keyboard_key_" prefix, and KeyOfRow serves both
 * directions, so parsing and printing map a table row to the same event.
 */
#include "macro/MacroText.h"

#include <array>
#include <charconv>
#include <optional>

#include "common/TextCompare.h"
#include "keys/KeyCodeTable.h"
#include "macro/MacroLimits.h"

namespace korvalen {
namespace {

constexpr std::string_view kKeyPrefix = "keyboard_key_";

struct NamedButton {
  std::string_view name;
  uint8_t button;
};
// The macro button values of the five buttons, the same ones MouseEventTable records for their
// messages.
constexpr std::array<NamedButton, 5> kButtons{
    {{"left", 0x01}, {"right", 0x02}, {"middle", 0x04}, {"forward", 0x10}, {"back", 0x08}}};

struct NamedMove {
  std::string_view name;
  uint8_t type;
  bool down;
};
// One kind per axis; the down flag picks the direction, set for left and up and clear for right
// and down.
constexpr std::array<NamedMove, 4> kMoves{{{"left", kMacroMoveHorizontal, true},
                                           {"right", kMacroMoveHorizontal, false},
                                           {"up", kMacroMoveVertical, true},
                                           {"down", kMacroMoveVertical, false}}};

std::string_view RowName(std::string_view nameId) {
  // For example "keyboard_key_F5" gives "F5"; ids without the prefix are kept whole.
  if (nameId.substr(0, kKeyPrefix.size()) == kKeyPrefix) nameId.remove_prefix(kKeyPrefix.size());
  return nameId;
}

// The key event a table row stands for: modifiers by their bit, other keys by their usage.
std::optional<MacroEvent> KeyOfRow(int index, const KeyCodeRow& row) {
  // Rows of any other code type stand for no macro key.
  if (row.code.type != 0x20) return std::nullopt;
  // The first kModifierRowCount rows are modifiers with their bit in param1; a later row needs
  // param1 zero and a nonzero param2, or it has no key.
  if (index < kModifierRowCount) return MacroEvent{kMacroModifier, row.code.param1, false, 0};
  if (row.code.param1 != 0 || row.code.param2 == 0) return std::nullopt;
  return MacroEvent{kMacroKey, row.code.param2, false, 0};
}

std::optional<MacroEvent> FindKey(std::string_view name) {
  const auto rows = KeyCodeTable();
  for (size_t i = 0; i < rows.size(); ++i) {
    // The first row whose bare name matches and that is a key wins; a matching row that is no key
    // lets the search go on.
    if (!EqualsNoCase(RowName(rows[i].nameId), name)) continue;
    if (std::optional<MacroEvent> key = KeyOfRow(static_cast<int>(i), rows[i])) return key;
  }
  return std::nullopt;
}

std::optional<long> Number(std::string_view token, long maximum) {
  long value = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  // The whole token must be a number in 0..maximum, so "-5", "12ms" and, against 65535, "70000"
  // are all refused.
  if (ec != std::errc() || end != token.data() + token.size() || value < 0 || value > maximum)
    return std::nullopt;
  return value;
}

// Splits on spaces and tabs only; for example " A  down\t50" gives "A", "down", "50".
std::vector<std::string_view> Tokens(std::string_view item) {
  std::vector<std::string_view> tokens;
  size_t i = 0;
  while (i < item.size()) {
    while (i < item.size() && (item[i] == ' ' || item[i] == '\t')) ++i;
    const size_t start = i;
    while (i < item.size() && item[i] != ' ' && item[i] != '\t') ++i;
    if (i > start) tokens.push_back(item.substr(start, i - start));
  }
  return tokens;
}

// Takes a trailing delay off `tokens` when the last one is a number.
std::optional<std::string> TakeDelay(std::vector<std::string_view>& tokens, size_t keep,
                                     MacroEvent& event) {
  // `keep` is the count of words the event itself uses: none left over means delay 0, two or more
  // are refused; for "move left 10 20" with keep 3, 20 becomes the delay.
  if (tokens.size() <= keep) return std::nullopt;
  if (tokens.size() > keep + 1) return std::string("too many words");
  std::optional<long> delay = Number(tokens.back(), kMaxMacroDelay);
  if (!delay) return "bad delay \"" + std::string(tokens.back()) + "\" (0..65535 ms)";
  event.delay = static_cast<uint16_t>(*delay);
  tokens.pop_back();
  return std::nullopt;
}

std::optional<bool> Direction(std::string_view token) {
  if (EqualsNoCase(token, "down")) return true;
  if (EqualsNoCase(token, "up")) return false;
  return std::nullopt;
}

// One event, or the reason it is refused.
std::string ParseItem(std::vector<std::string_view> tokens, MacroEvent& event) {
  if (tokens.empty()) return "empty event";
  if (EqualsNoCase(tokens[0], "move")) {
    if (tokens.size() < 3) return "a move needs a direction and a distance";
    const NamedMove* move = nullptr;
    for (const NamedMove& m : kMoves)
      if (EqualsNoCase(m.name, tokens[1])) move = &m;
    if (!move) return "bad move direction \"" + std::string(tokens[1]) + "\"";
    std::optional<long> distance = Number(tokens[2], 255);
    if (!distance) return "bad distance \"" + std::string(tokens[2]) + "\" (0..255)";
    // The distance goes in the button field and the axis direction in down, as the table of moves
    // gives them.
    event = {move->type, static_cast<uint8_t>(*distance), move->down, 0};
    if (auto error = TakeDelay(tokens, 3, event)) return *error;
    return {};
  }
  if (EqualsNoCase(tokens[0], "type")) {
    if (tokens.size() < 5 || !EqualsNoCase(tokens[2], "button"))
      return "expected \"type T button B down|up\"";
    std::optional<long> type = Number(tokens[1], kMaxMacroEventType);
    std::optional<long> button = Number(tokens[3], 255);
    std::optional<bool> down = Direction(tokens[4]);
    if (!type || !button || !down) return "expected \"type 0..127 button 0..255 down|up\"";
    event = {static_cast<uint8_t>(*type), static_cast<uint8_t>(*button), *down, 0};
    if (auto error = TakeDelay(tokens, 5, event)) return *error;
    return {};
  }
  // The direction is the last word, or the one before a trailing delay: key names may hold
  // "Up" and "Down" themselves ("Page Up").
  size_t at = tokens.size() - 1;
  // Only one step back: "Page Up down 50" finds "down" at index 2, while "A down 50 60" finds no
  // direction and is refused.
  if (!Direction(tokens[at]) && at > 0) --at;
  // Index 0 would leave no name, so a lone "down" is refused.
  if (at == 0 || !Direction(tokens[at])) return "no \"down\" or \"up\" after the name";
  const bool down = *Direction(tokens[at]);
  if (EqualsNoCase(tokens[0], "mouse")) {
    // Exactly one button word between "mouse" and the direction.
    if (at != 2) return "expected \"mouse left|right|middle|forward|back down|up\"";
    const NamedButton* button = nullptr;
    for (const NamedButton& b : kButtons)
      if (EqualsNoCase(b.name, tokens[1])) button = &b;
    if (!button) return "no mouse button \"" + std::string(tokens[1]) + "\"";
    event = {kMacroMouseButton, button->button, down, 0};
  } else {
    std::string name(tokens[0]);
    // Rejoined with single spaces, so "Page   Up" matches the same row as "Page Up".
    for (size_t i = 1; i < at; ++i) name += " " + std::string(tokens[i]);
    std::optional<MacroEvent> key = FindKey(name);
    if (!key) return "no key \"" + name + "\" (names as in the key table)";
    event = *key;
    event.down = down;
  }
  if (auto error = TakeDelay(tokens, at + 1, event)) return *error;
  return {};
}

}  // namespace

MacroTextParse ParseMacroText(std::string_view text) {
  MacroTextParse parse;
  // A text of nothing but blanks gives no events and no error, while an empty item between commas
  // or after a trailing comma is "empty event".
  if (Tokens(text).empty()) return parse;
  size_t start = 0;
  for (int position = 1;; ++position) {
    const size_t comma = text.find(',', start);
    const std::string_view item = text.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    MacroEvent event;
    std::string error = ParseItem(Tokens(item), event);
    if (!error.empty()) {
      // Any fault drops the events parsed so far, so a refused text yields no partial macro.
      parse.events.clear();
      parse.error = "event " + std::to_string(position) + ": " + error;
      return parse;
    }
    parse.events.push_back(event);
    // Checked after each push, so the text is refused as soon as item kMaxMacroEvents + 1 parses,
    // without reading the rest.
    if (parse.events.size() > kMaxMacroEvents) {
      parse.events.clear();
      parse.error = "more than " + std::to_string(kMaxMacroEvents) + " events";
      return parse;
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return parse;
}

std::string MacroEventText(const MacroEvent& event) {
  const std::string direction = event.down ? "down" : "up";
  // The delay is always written, even 0, so every printed event ends in a number.
  const std::string delay = " " + std::to_string(event.delay);
  const auto rows = KeyCodeTable();
  if (event.type == kMacroKey || event.type == kMacroModifier) {
    // The first row that gives the same kind and button names the key; a key no row gives falls
    // through to the type form.
    for (size_t i = 0; i < rows.size(); ++i) {
      std::optional<MacroEvent> key = KeyOfRow(static_cast<int>(i), rows[i]);
      if (key && key->type == event.type && key->button == event.button)
        return std::string(RowName(rows[i].nameId)) + " " + direction + delay;
    }
  } else if (event.type == kMacroMouseButton) {
    for (const NamedButton& b : kButtons)
      if (b.button == event.button) return "mouse " + std::string(b.name) + " " + direction + delay;
  } else if (event.type == kMacroMoveHorizontal || event.type == kMacroMoveVertical) {
    for (const NamedMove& m : kMoves)
      if (m.type == event.type && m.down == event.down)
        return "move " + std::string(m.name) + " " + std::to_string(event.button) + delay;
  }
  // The fallback form, which ParseMacroText reads back only for kinds 0..127.
  return "type " + std::to_string(event.type) + " button " + std::to_string(event.button) + " " +
         direction + delay;
}

}  // namespace korvalen
