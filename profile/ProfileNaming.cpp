/*
 * Compares profile names without regard to case, through EqualsNoCase. The name generators keep
 * changing a candidate until no listed name matches it. CheckProfileRename rejects blank names and
 * names of other entries. Identifiers come from local time to the millisecond, stepped by 1 ms
 * until `taken` rejects none.
 */
#include "profile/ProfileNaming.h"

#include <cstdio>
#include <ctime>

#include "common/TextCompare.h"

namespace korvalen {

namespace {

bool IsWhiteSpace(char c) {
  // ASCII whitespace only; any other character counts as text.
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

bool ProfileNamesEqual(std::string_view a, std::string_view b) {
  return EqualsNoCase(a, b);
}

bool ProfileNameInUse(const std::vector<std::string>& names, std::string_view name) {
  for (const std::string& n : names)
    if (ProfileNamesEqual(n, name)) return true;
  return false;
}

std::string NextProfileName(const std::vector<std::string>& names) {
  // Every taken candidate matches a different name, so this ends after at most size()+1 rounds.
  for (size_t n = 1;; ++n) {
    // Names {"Profile1", "profile3"} give "profile2", since case is ignored.
    std::string name = "profile" + std::to_string(n);
    if (!ProfileNameInUse(names, name)) return name;
  }
}

std::string CopyProfileName(const std::vector<std::string>& names, const std::string& source) {
  std::string name = source + " copy";
  while (ProfileNameInUse(names, name)) name += " copy";
  return name;
}

std::string ImportProfileName(const std::vector<std::string>& names, const std::string& base) {
  std::string name = base;
  // Suffixes pile up: "X" taken gives "X(1)", and "X(1)" taken too gives "X(1)(2)".
  for (int k = 1; ProfileNameInUse(names, name); ++k) name += "(" + std::to_string(k) + ")";
  return name;
}

int CheckProfileRename(const std::vector<std::string>& names, int selected,
                       const std::string& name) {
  // Blankness is judged on the trimmed name, while the taken check below compares the name
  // untrimmed.
  if (TrimWhiteSpace(name).empty()) return kRenameBlank;
  for (size_t i = 0; i < names.size(); ++i) {
    // The selected entry's own name is skipped, so only a change of case is allowed on it; a
    // selected of -1 checks every name.
    if (static_cast<int>(i) != selected && ProfileNamesEqual(names[i], name)) return kRenameTaken;
  }
  return kRenameOk;
}

std::string TrimWhiteSpace(std::string_view text) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && IsWhiteSpace(text[first])) ++first;
  while (last > first && IsWhiteSpace(text[last - 1])) --last;
  return std::string(text.substr(first, last - first));
}

ProfileTime LocalProfileTime(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  auto sinceEpoch = duration_cast<milliseconds>(when.time_since_epoch());
  // floor, not truncation, so the millisecond remainder stays within 0 to 999 for times before the
  // epoch too.
  auto whole = floor<seconds>(sinceEpoch);
  std::time_t t = static_cast<std::time_t>(whole.count());
  std::tm local{};
  ::localtime_r(&t, &local);
  ProfileTime time;
  time.year = local.tm_year + 1900;
  time.month = local.tm_mon + 1;
  time.day = local.tm_mday;
  time.hour = local.tm_hour;
  time.minute = local.tm_min;
  time.second = local.tm_sec;
  // The part under a second, 0 to 999.
  time.millisecond = static_cast<int>((sinceEpoch - whole).count());
  return time;
}

std::string FormatProfileId(const ProfileTime& time) {
  char text[96];
  // Fields are year, two-digit month, day, hour, minute and second, then three-digit milliseconds,
  // joined by "_"; only digits and "_" appear, which IsValidProfileId accepts.
  std::snprintf(text, sizeof text, "%d_%02d_%02d_%02d_%02d_%02d_%03d", time.year, time.month,
                time.day, time.hour, time.minute, time.second, time.millisecond);
  return text;
}

std::string UniqueProfileId(std::chrono::system_clock::time_point start,
                            const std::function<bool(const std::string&)>& taken) {
  std::chrono::system_clock::time_point when = start;
  std::string id = FormatProfileId(LocalProfileTime(when));
  // An empty `taken` accepts the first identifier; otherwise each retry moves the time 1 ms later
  // until `taken` returns false.
  while (taken && taken(id)) {
    when += std::chrono::milliseconds(1);
    id = FormatProfileId(LocalProfileTime(when));
  }
  return id;
}

}  // namespace korvalen
