// A keyboard code without a row of its own is named piece by piece: its modifier, then its key.
// Modifier rows are matched only when the code has a modifier and key rows only when it has a
// key; matching either byte alone would name every modifier row of a plain key and every key
// row of a plain modifier.

#include "keys/AssignmentText.h"

#include "keys/CategoryTables.h"
#include "keys/KeyCodeTable.h"

namespace korvalen {
namespace {

std::string Translate(const AssignmentTextContext& context, std::string_view id) {
  return context.translate ? context.translate(id) : std::string(id);
}

std::optional<std::string> CaptionOf(const AssignmentTextContext& context,
                                     std::span<const CategoryItem> table, KeyCode code,
                                     bool matchParam1Only) {
  for (const CategoryItem& item : table) {
    const bool same = matchParam1Only ? item.code.param1 == code.param1 : item.code == code;
    if (same) return Translate(context, item.captionId);
  }
  return std::nullopt;
}

std::optional<std::string> KeyboardText(const AssignmentTextContext& context, KeyCode code) {
  // A row with the same two parameters names the code whatever its type.
  for (const KeyCodeRow& row : KeyCodeTable()) {
    if (row.code.param1 == code.param1 && row.code.param2 == code.param2) {
      return Translate(context, row.nameId);
    }
  }
  if (code.param1 == 0 && code.param2 == 0) return Translate(context, "close_text");

  std::string text;
  bool first = true;
  for (const KeyCodeRow& row : KeyCodeTable()) {
    if (row.code.type != code.type) continue;
    const bool modifier = code.param1 != 0 && row.code.param1 == code.param1;
    const bool key = code.param2 != 0 && row.code.param2 == code.param2;
    if (!modifier && !key) continue;
    if (!first) text += '+';
    text += Translate(context, row.nameId);
    first = false;
  }
  if (code.param1 == 0x10) {
    for (const CategoryItem& item : CombinationTable()) {
      if (item.code.param2 == code.param2) {
        text += Translate(context, item.captionId);
        break;
      }
    }
  }
  if (text.empty()) return std::nullopt;
  return text;
}

std::optional<std::string> MouseFunctionText(const AssignmentTextContext& context, KeyCode code) {
  if (!context.mouseFunctionName) return std::nullopt;
  const std::optional<std::string> id = context.mouseFunctionName(code);
  if (!id) return std::nullopt;
  return Translate(context, *id);
}

}  // namespace

std::optional<std::string> DescribeAssignment(KeyCode code, const AssignmentTextContext& context) {
  switch (code.type) {
    case key_type::kNone:
    case key_type::kKeyboard:
      return KeyboardText(context, code);
    case key_type::kMouseButton:
      return CaptionOf(context, MouseButtonTable(), code, true);
    case key_type::kHorizontalScroll:
      return Translate(context,
                       code.param2 & 0x80 ? "mouse_key_right_Swing" : "mouse_key_left_Swing");
    case key_type::kVerticalScroll:
      return Translate(context, code.param2 & 0x80 ? "mouse_key_down_Swing" : "mouse_key_up_Swing");
    case key_type::kDpi:
      return CaptionOf(context, DpiFunctionTable(), code, true);
    case key_type::kRepeatedClick:
      return Translate(context, "mouse_key_fire_key");
    case key_type::kConsumer:
      return CaptionOf(context, MediaTable(), code, false);
    case key_type::kSystem:
      return CaptionOf(context, SystemTable(), code, false);
    case key_type::kMacro:
    case key_type::kMacroRepeat:
      if (code.param1 < context.macroNames.size()) return context.macroNames[code.param1];
      return std::nullopt;
    case key_type::kSpecial:
    case key_type::kMKey: {
      if (std::optional<std::string> text = MouseFunctionText(context, code)) return text;
      const std::optional<int> row = FindKeyCodeRow(code);
      if (!row) return std::nullopt;
      return Translate(context, KeyCodeRowAt(*row)->nameId);
    }
    // Types whose text the panel that set them keeps.
    case 0x15:
    case 0x21:
    case 0x50:
    case 0x60:
    case key_type::kCombination:
    case 0xC0:
      return std::nullopt;
    // The mouse's own functions.
    case 0x16:
    case 0x22:
    case 0x23:
      return MouseFunctionText(context, code);
    default:
      return std::string(kNoFunctionLiteral);
  }
}

}  // namespace korvalen
