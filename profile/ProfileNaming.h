#pragma once
// Naming rules of the profile list: the name a new, copied or imported profile gets, the check a
// new name must pass, and the identifier that names a profile's file. Names are compared without
// regard to ASCII letter case; other bytes of UTF-8 names compare exactly.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen {

bool ProfileNamesEqual(std::string_view a, std::string_view b);
bool ProfileNameInUse(const std::vector<std::string>& names, std::string_view name);

// "profile" followed by the smallest number from 1 up that no name uses.
std::string NextProfileName(const std::vector<std::string>& names);
// source + " copy", with " copy" appended again while the name is taken.
std::string CopyProfileName(const std::vector<std::string>& names, const std::string& source);
// base, then "(k)" appended with k = 1, 2, 3, ... for as long as the name is taken, so that x
// becomes x(1) and then x(1)(2).
std::string ImportProfileName(const std::vector<std::string>& names, const std::string& base);

enum ProfileRenameResult : int {
  kRenameTaken = 0,  // another profile already has the name
  kRenameOk = 1,
  kRenameBlank = 2,     // nothing but white space
  kRenameNotSaved = 3,  // the name was fine but could not be written; the old one stays
};
// Checks a new name for the profile at `selected`; its own name in any letter case is fine.
int CheckProfileRename(const std::vector<std::string>& names, int selected,
                       const std::string& name);

std::string TrimWhiteSpace(std::string_view text);

// Local time broken down to the millisecond.
struct ProfileTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};
ProfileTime LocalProfileTime(std::chrono::system_clock::time_point when);
// "YYYY_MM_DD_hh_mm_ss_mmm", zero-padded except the year.
std::string FormatProfileId(const ProfileTime& time);
// The identifier of `start`; while `taken` reports it in use, the time advances by a millisecond.
// Two profiles made within one millisecond would otherwise share one file.
std::string UniqueProfileId(std::chrono::system_clock::time_point start,
                            const std::function<bool(const std::string&)>& taken);

}  // namespace korvalen
