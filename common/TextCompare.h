#pragma once
// Comparison of names without regard to case. Control names, file names and profile names fold
// ASCII letters only, so every layer compares them the same way.

#include <string>
#include <string_view>

namespace korvalen {

bool EqualsNoCase(std::string_view a, std::string_view b);
std::string ToLowerAscii(std::string_view s);
// Negative, zero or positive, like strcmp, after folding ASCII letters.
int CompareNoCase(std::string_view a, std::string_view b);
// The number (up to four digits) that follows `prefix` in a control name such as "light_12",
// the prefix compared without regard to case; -1 when the name is not the prefix and a number.
int IndexAfterPrefix(std::string_view name, std::string_view prefix);

}  // namespace korvalen
