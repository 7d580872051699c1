/*
 * Answers through std::filesystem::equivalent, treating any error, a missing path included, as
 * different files.
 */
#include "common/SameFile.h"

#include <filesystem>
#include <system_error>

namespace korvalen {

bool IsSameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  const bool same = std::filesystem::equivalent(a, b, ec);
  return !ec && same;
}

}  // namespace korvalen
