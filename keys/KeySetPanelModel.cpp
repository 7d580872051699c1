/*
 * Translates between an assignment code and the panel's control values, and feeds captured keys
 * into the keyboard controls. ShowAssignmentCode picks the controls to fill from the code's type
 * and leaves the others alone. BuildAssignmentCode reads back only the controls of the selected
 * category, falling back to `current` when a selection is missing and to the default code for the
 * Default category. Edit fields are text read by ReadEditNumber and cut to one byte. The keyboard
 * category takes its key byte from `current`, so CaptureKeyInto or ShowAssignmentCode must have
 * set that code before a build.
 */
#include "keys/KeySetPanelModel.h"

#include <climits>
#include <span>

#include "keys/AssignmentCategory.h"
#include "keys/CategoryTables.h"
#include "keys/KeyCodeTable.h"
#include "keys/KeyTableSizes.h"
#include "keys/ModifierOptions.h"

namespace korvalen {
namespace {

// Scroll p2 keeps the direction in its top bit and the count in the low seven bits.
constexpr uint8_t kDirectionBit = 0x80;
constexpr uint8_t kCountMask = 0x7F;

// Keeps the low eight bits only: 300 gives 44 and -1 gives 255.
uint8_t Byte(int value) {
  return static_cast<uint8_t>(value & 0xFF);
}

std::string Decimal(int value) {
  return std::to_string(value);
}

// The name of the first ordinary key (no modifier bits) with usage `usage`, from row `firstRow`.
std::string KeyNameOfUsage(uint8_t usage, int firstRow) {
  // An empty string means no row matched, and callers take that as a code naming no key.
  const std::span<const KeyCodeRow> rows = KeyCodeTable();
  for (int row = firstRow; row < static_cast<int>(rows.size()); ++row) {
    const KeyCode& code = rows[static_cast<size_t>(row)].code;
    if (code.type == key_type::kKeyboard && code.param1 == 0 && code.param2 == usage)
      return std::string(rows[static_cast<size_t>(row)].nameId);
  }
  return {};
}

// -1 is the controls' "no item selected" value, so an unknown code leaves its combo empty.
int ItemOf(std::span<const CategoryItem> table, KeyCode code) {
  return FindCategoryItem(table, code).value_or(-1);
}

// The code of item `item`, or `current` when no item of the table is selected.
KeyCode ItemCode(std::span<const CategoryItem> table, int item, KeyCode current) {
  // -1 and any out-of-range index keep the code being edited rather than picking an item.
  if (item < 0 || item >= static_cast<int>(table.size())) return current;
  return table[static_cast<size_t>(item)].code;
}

// The combination list is tried first with an exact match, so a Shortcut code shows as a
// combination and not as a right-Ctrl key.
int ShowKeyboardCode(KeySetControls& c, KeyCode code, KeyCode* current) {
  // Right Ctrl with a key is a shortcut of the combination list only when the list has it; any
  // other right-Ctrl code is an ordinary key code and is shown as one.
  if (const int item = ItemOf(CombinationTable(), code); item >= 0) {
    c.combination = item;
    return static_cast<int>(AssignmentCategory::Combination);
  }
  if (code.param1 == 0) {
    c.keyName = KeyNameOfUsage(code.param2, 0);
    if (c.keyName.empty()) {
      c.modifier = -1;
      if (current) *current = {key_type::kKeyboard, 0, 0};
    } else {
      c.modifier = 0;
    }
    return static_cast<int>(AssignmentCategory::Keyboard);
  }
  // Several modifier bits fit no option: the key is shown without them.
  c.modifier = ModifierOptionOfBits(code.param1).value_or(0);
  // Starts past the modifier rows. p1 0x02 gives option 2; p1 0x22 has two bits, gives no option
  // and so shows option 0.
  c.keyName = KeyNameOfUsage(code.param2, kModifierRowCount);
  return static_cast<int>(AssignmentCategory::Keyboard);
}

void ShowScroll(KeyCode code, bool vertical, int& direction, std::string& count, std::string& delay,
                std::string& speed) {
  // p1 0x35 shows delay 3 and speed 5.
  delay = Decimal(code.param1 / 16);
  speed = Decimal(code.param1 & 15);
  const bool second = (code.param2 & kDirectionBit) != 0;
  direction = second ? 1 : 0;
  // A downward wheel count is stored as 128 minus the count: p2 0xFD masks to 125 and shows count
  // 3.
  if (vertical && second)
    count = Decimal(128 - (code.param2 & kCountMask));
  else
    count = Decimal(vertical ? code.param2 : code.param2 & kCountMask);
}

// Each field is masked to four bits, so "20" stores 4.
uint8_t ScrollParam1(const std::string& delay, const std::string& speed) {
  return Byte((ReadEditNumber(delay) & 15) * 16 + (ReadEditNumber(speed) & 15));
}

}  // namespace

// Skips spaces and tabs, takes one sign, then digits up to the first other character: " -12ab"
// reads -12, "" and "x5" read 0.
int ReadEditNumber(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  long long value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = value * 10 + (text[at] - '0');
    if (value > INT_MAX) {
      // One past INT_MAX for a negative value, so the negation below gives INT_MIN.
      value = static_cast<long long>(INT_MAX) + (negative ? 1 : 0);
      break;
    }
  }
  return static_cast<int>(negative ? -value : value);
}

int ShowAssignmentCode(KeySetControls& c, KeyCode code, bool isDefault, int macroCount,
                       KeyCode* current) {
  // Stays -1 for a type with no case, which leaves c.category untouched.
  int category = -1;
  if (isDefault) {
    category = static_cast<int>(AssignmentCategory::Default);
  } else {
    switch (code.type) {
      case key_type::kNone:
        category = static_cast<int>(AssignmentCategory::Default);
        break;
      case key_type::kMouseButton:
        c.mouseButton = ItemOf(MouseButtonTable(), code);
        category = static_cast<int>(AssignmentCategory::MouseButton);
        break;
      case key_type::kHorizontalScroll:
        ShowScroll(code, false, c.swingDirection, c.swingCount, c.swingDelay, c.swingSpeed);
        category = static_cast<int>(AssignmentCategory::HorizontalScroll);
        break;
      case key_type::kVerticalScroll:
        ShowScroll(code, true, c.wheelDirection, c.wheelCount, c.wheelDelay, c.wheelSpeed);
        category = static_cast<int>(AssignmentCategory::VerticalScroll);
        break;
      case key_type::kDpi:
        c.dpi = ItemOf(DpiFunctionTable(), code);
        category = static_cast<int>(AssignmentCategory::Dpi);
        break;
      case key_type::kRepeatedClick:
        c.fireInterval = Decimal(code.param1);
        c.fireCount = Decimal(code.param2);
        category = static_cast<int>(AssignmentCategory::RepeatedClick);
        break;
      case key_type::kKeyboard:
        category = ShowKeyboardCode(c, code, current);
        break;
      case key_type::kConsumer:
        c.media = ItemOf(MediaTable(), code);
        category = static_cast<int>(AssignmentCategory::Media);
        break;
      case key_type::kSystem:
        c.system = ItemOf(SystemTable(), code);
        category = static_cast<int>(AssignmentCategory::System);
        break;
      case key_type::kMacro:
      case key_type::kMacroRepeat: {
        // A macro number beyond the macro list clears the macro and play mode and hides the repeat
        // row.
        const bool known = code.param1 < macroCount;
        const bool repeat = code.type == key_type::kMacroRepeat;
        c.macro = known ? code.param1 : -1;
        // A repeat code shows the repeat item; a plain macro code's p2 is its play mode.
        c.playMode = !known ? -1 : repeat ? kRepeatPlayMode : code.param2;
        c.repeatShown = known && repeat;
        if (known && repeat) c.repeatCount = Decimal(code.param2);
        category = static_cast<int>(AssignmentCategory::Macro);
        break;
      }
      case key_type::kGunKey:
        c.gunKey = code.param1;
        category = static_cast<int>(AssignmentCategory::GunKey);
        break;
      case key_type::kCombination:
        category = static_cast<int>(AssignmentCategory::Combination);
        break;
      default:
        break;
    }
  }
  if (category >= 0) c.category = category;
  return category;
}

KeyCode BuildAssignmentCode(const KeySetControls& c, KeyCode current, KeyCode defaultCode,
                            int macroCount) {
  // Each category reads only its own controls; the other fields are ignored.
  switch (static_cast<AssignmentCategory>(c.category)) {
    case AssignmentCategory::MouseButton:
      return ItemCode(MouseButtonTable(), c.mouseButton, current);
    case AssignmentCategory::Dpi:
      return ItemCode(DpiFunctionTable(), c.dpi, current);
    case AssignmentCategory::Media:
      return ItemCode(MediaTable(), c.media, current);
    case AssignmentCategory::System:
      return ItemCode(SystemTable(), c.system, current);
    case AssignmentCategory::Combination:
      return ItemCode(CombinationTable(), c.combination, current);
    case AssignmentCategory::HorizontalScroll: {
      // The count is cut to seven bits, so "130" stores 2, and the top bit carries the direction.
      const uint8_t count = Byte(ReadEditNumber(c.swingCount)) & kCountMask;
      return {key_type::kHorizontalScroll, ScrollParam1(c.swingDelay, c.swingSpeed),
              static_cast<uint8_t>(count | (c.swingDirection == 1 ? kDirectionBit : 0))};
    }
    case AssignmentCategory::VerticalScroll: {
      // Reverses ShowScroll: count 3 downward gives 125 | 0x80 = 0xFD; an upward count is masked
      // to seven bits.
      const int count = ReadEditNumber(c.wheelCount);
      const uint8_t p2 = c.wheelDirection == 1 ? Byte((128 - count) | kDirectionBit)
                                               : static_cast<uint8_t>(Byte(count) & kCountMask);
      return {key_type::kVerticalScroll, ScrollParam1(c.wheelDelay, c.wheelSpeed), p2};
    }
    case AssignmentCategory::RepeatedClick:
      return {key_type::kRepeatedClick, Byte(ReadEditNumber(c.fireInterval)),
              Byte(ReadEditNumber(c.fireCount))};
    // The key byte comes from `current`, not from the edit text; an empty edit gives p2 0, leaving
    // the modifier alone, and option 0 gives p1 0.
    case AssignmentCategory::Keyboard:
      // A right-hand modifier captured or shown stays right-hand when its option is applied.
      return {key_type::kKeyboard, ModifierBitForOption(c.modifier, current.param1),
              c.keyName.empty() ? uint8_t{0} : current.param2};
    case AssignmentCategory::Macro:
      // An out-of-range macro selection keeps the code being edited.
      if (c.macro < 0 || c.macro >= macroCount) return current;
      if (c.playMode == kRepeatPlayMode)
        return {key_type::kMacroRepeat, Byte(c.macro), Byte(ReadEditNumber(c.repeatCount))};
      // Without a play mode the first one is taken: the keyboard knows no mode beyond 3.
      return {key_type::kMacro, Byte(c.macro),
              Byte(c.playMode >= 0 && c.playMode < kRepeatPlayMode ? c.playMode : 0)};
    // No gun key selected keeps the code being edited.
    case AssignmentCategory::GunKey:
      if (c.gunKey < 0) return current;
      return {key_type::kGunKey, Byte(c.gunKey), 0};
    // -1 and any category not listed above give the key's default code.
    case AssignmentCategory::Default:
    default:
      return defaultCode;
  }
}

// Only capture rows of keyboard type can be assigned; any other key returns false before a control
// or `current` changes.
bool CaptureKeyInto(KeySetControls& c, KeyCode& current, uint8_t scanCode, bool extended) {
  const std::optional<int> row = CaptureKey(scanCode, extended);
  const KeyCodeRow* entry = row ? KeyCodeRowAt(*row) : nullptr;
  if (!entry || entry->code.type != key_type::kKeyboard) return false;
  // Row 5, right Shift, gives option (6 % 5) + (6 / 5) = 2; the edit is cleared and the code holds
  // the modifier's own p1 with p2 0.
  if (const std::optional<int> option = ModifierOptionOfRow(*row)) {
    c.modifier = *option;
    c.keyName.clear();
    current = {key_type::kKeyboard, entry->code.param1, 0};
    return true;
  }
  // A key pressed with no option selected starts at option 0.
  if (c.modifier < 0) c.modifier = 0;
  c.keyName = std::string(entry->nameId);
  // A right-hand modifier pressed just before keeps its hand for the key that follows.
  current = {key_type::kKeyboard, ModifierBitForOption(c.modifier, current.param1),
             entry->code.param2};
  return true;
}

}  // namespace korvalen
