/*
 * Name and identifier helpers over plain lists of names. MacroNameInUse compares names through
 * EqualsNoCase, and both name generators loop on it until they find a free candidate.
 */
#include "macro/MacroNaming.h"

#include "common/FileUtils.h"
#include "common/TextCompare.h"

namespace korvalen {
namespace {

bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

bool MacroNameInUse(const std::vector<std::string>& names, std::string_view name) {
  for (const std::string& n : names)
    if (EqualsNoCase(n, name)) return true;
  return false;
}

std::string NextMacroName(const std::vector<std::string>& names) {
  // Every taken candidate matches a different name, so this ends after at most size()+1 rounds.
  for (size_t n = 1;; ++n) {
    std::string name = "macro_" + std::to_string(n);
    if (!MacroNameInUse(names, name)) return name;
  }
}

std::string ImportMacroName(const std::vector<std::string>& names, const std::string& title) {
  if (CheckMacroName(title) == MacroNameCheck::Ok && !MacroNameInUse(names, title)) return title;
  // Numbering starts at 2; for example, names {"2", "3"} give "4". As above, this ends after at
  // most size()+1 rounds.
  for (size_t n = 2;; ++n) {
    std::string name = std::to_string(n);
    if (!MacroNameInUse(names, name)) return name;
  }
}

MacroNameCheck CheckMacroName(std::string_view name) {
  // This runs first, so " " is LeadingSpace rather than Empty.
  if (!name.empty() && name.front() == ' ') return MacroNameCheck::LeadingSpace;
  bool blank = true;
  // An empty name keeps `blank` true and is Empty.
  for (char c : name) blank = blank && IsWhiteSpace(c);
  if (blank) return MacroNameCheck::Empty;
  if (name.find('&') != std::string_view::npos) return MacroNameCheck::Ampersand;
  return MacroNameCheck::Ok;
}

bool IsValidMacroId(std::string_view id) {
  // The length must be 1 to 64 bytes.
  if (id.empty() || id.size() > 64) return false;
  for (char c : id) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string UniqueMacroId(std::chrono::system_clock::time_point start,
                          const std::function<bool(const std::string&)>& taken) {
  std::chrono::system_clock::time_point when = start;
  std::string id = MakeTimestamp(when);
  // When `taken` is empty, the first timestamp is used unchecked.
  while (taken && taken(id)) {
    when += std::chrono::milliseconds(1);
    id = MakeTimestamp(when);
  }
  return id;
}

}  // namespace korvalen
