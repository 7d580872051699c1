/*
 * Implements CDuiString's helpers over std::string; case folding changes ASCII letters only, so
 * UTF-8 multibyte sequences pass through untouched.
 */
#include "uilib/core/UIString.h"

#include <cstdarg>
#include <cstdio>

namespace DuiLib {

namespace {
char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
}  // namespace

CDuiString& CDuiString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  // A null buffer makes this pass only measure; it uses a copy because the va_list is consumed and
  // must be reused below. A negative result leaves the string empty.
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n < 0) {
    clear();
  } else {
    // The extra byte takes vsnprintf's terminating NUL, which resize then drops.
    std::string buf(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(buf.data(), buf.size(), format, args);
    buf.resize(static_cast<size_t>(n));
    assign(buf);
  }
  va_end(args);
  return *this;
}

int CDuiString::CompareNoCase(std::string_view other) const {
  size_t n = std::min(size(), other.size());
  for (size_t i = 0; i < n; ++i) {
    char a = Lower((*this)[i]);
    char b = Lower(other[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  // With equal folded prefixes the shorter string sorts first: "ab" against "ABC" gives -1.
  if (size() == other.size()) return 0;
  return size() < other.size() ? -1 : 1;
}

CDuiString& CDuiString::MakeLower() {
  for (char& c : *this) c = Lower(c);
  return *this;
}

CDuiString& CDuiString::MakeUpper() {
  for (char& c : *this) c = Upper(c);
  return *this;
}

int CDuiString::ReverseFind(char ch) const {
  size_t pos = rfind(ch);
  return pos == npos ? -1 : static_cast<int>(pos);
}

int CDuiString::Find(std::string_view what, size_t from) const {
  size_t pos = find(what, from);
  return pos == npos ? -1 : static_cast<int>(pos);
}

}  // namespace DuiLib
