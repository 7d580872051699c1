#pragma once
// The text a key button shows for its assignment. It is worked out from the code alone, with
// the language, the macro names and the mouse's own function names passed in, so the keyboard
// and mouse pages, the macro panel and the tests all get the same text.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "keys/KeyCode.h"

namespace korvalen {

struct AssignmentTextContext {
  // Shown text of a language text id.
  std::function<std::string(std::string_view id)> translate;
  // Macro names of macro.config in file order; a macro code names the macro by its index.
  std::span<const std::string> macroNames;
  // Text id the mouse's function table gives a code, if any; may be left empty.
  std::function<std::optional<std::string>(KeyCode)> mouseFunctionName;
};

// The assignment text of `code`, or none when the key's text is to stay as it was (a code that
// names nothing, such as a macro number beyond the macro list).
std::optional<std::string> DescribeAssignment(KeyCode code, const AssignmentTextContext& context);

// The literal that names a function the program does not show, such as a gun key.
inline constexpr std::string_view kNoFunctionLiteral = "关闭";

}  // namespace korvalen
