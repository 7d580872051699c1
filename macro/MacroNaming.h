#pragma once
// Naming rules of a device's macros: the name a new or imported macro gets, the check a new name
// must pass, and the identifier that names a macro's file. Names are compared without regard to
// ASCII letter case.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen {

bool MacroNameInUse(const std::vector<std::string>& names, std::string_view name);

// "macro_" followed by the smallest number from 1 up that no name uses.
std::string NextMacroName(const std::vector<std::string>& names);
// `title` (an imported file's name); when it is taken or breaks the naming rules, the bare
// number 2, 3, ... that is free first.
std::string ImportMacroName(const std::vector<std::string>& names, const std::string& title);

enum class MacroNameCheck {
  Ok,
  LeadingSpace,  // the first byte is a space (a name of spaces only included)
  Empty,         // nothing but white space
  Ampersand,     // holds "&"
};
// The rules in the order they are applied; uniqueness is the caller's.
MacroNameCheck CheckMacroName(std::string_view name);

// A macro identifier is safe as a file name: 1 to 64 letters, digits, "_" and "-".
bool IsValidMacroId(std::string_view id);
// The identifier of `start` ("YYYY_MM_DD_hh_mm_ss_mmm", local time); while `taken` reports it in
// use, the time advances by a millisecond. Two macros made within one millisecond would
// otherwise share one file.
std::string UniqueMacroId(std::chrono::system_clock::time_point start,
                          const std::function<bool(const std::string&)>& taken);

}  // namespace korvalen
