#pragma once
// A small string type with the operations the program's code expects of the library's string.
// Text is UTF-8 throughout; case-insensitive comparison folds ASCII letters only, which is what
// control names and file names in the layouts use.

#include <string>
#include <string_view>

#include "common/TextCompare.h"

namespace DuiLib {

using korvalen::EqualsNoCase;
using korvalen::ToLowerAscii;

class CDuiString : public std::string {
 public:
  using std::string::string;
  CDuiString() = default;
  CDuiString(const std::string& s) : std::string(s) {}
  CDuiString(std::string&& s) : std::string(std::move(s)) {}

  // printf-style replacement of the whole text.
  CDuiString& Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  int CompareNoCase(std::string_view other) const;
  CDuiString& MakeLower();
  CDuiString& MakeUpper();
  // Position of the last occurrence of ch, or -1.
  int ReverseFind(char ch) const;
  int Find(std::string_view what, size_t from = 0) const;
  CDuiString Left(size_t n) const { return CDuiString(substr(0, n)); }
  CDuiString Mid(size_t pos, size_t n = npos) const {
    return pos >= size() ? CDuiString() : CDuiString(substr(pos, n));
  }
  bool IsEmpty() const { return empty(); }
  int GetLength() const { return static_cast<int>(size()); }
  const char* GetData() const { return c_str(); }
};

}  // namespace DuiLib
