/*
 * Folds only 'A' to 'Z', byte by byte, whatever the locale, so bytes of other scripts compare
 * exactly as they are.
 */
#include "common/TextCompare.h"

#include <algorithm>

namespace korvalen {

namespace {
char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

std::string ToLowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Lower(c);
  return out;
}

int CompareNoCase(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(Lower(a[i]));
    const auto y = static_cast<unsigned char>(Lower(b[i]));
    // Unsigned bytes decide the order: for example, "abc" against "ABD" gives -1. A shorter string
    // that matches up to its end sorts first.
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int IndexAfterPrefix(std::string_view name, std::string_view prefix) {
  // One to four characters must follow the prefix. "Light_12" with prefix "light_" gives 12, while
  // "light_" and "light_12345" give -1.
  if (name.size() <= prefix.size() || name.size() > prefix.size() + 4) return -1;
  if (!EqualsNoCase(name.substr(0, prefix.size()), prefix)) return -1;
  int value = 0;
  for (char c : name.substr(prefix.size())) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace korvalen
