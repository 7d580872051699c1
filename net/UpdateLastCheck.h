#pragma once
// "updatetime.config": the local date of the last update check, {"updatelasttime":{"value":
// "2026-12-13"}} with no leading zeros.

#include <chrono>
#include <string>

namespace korvalen {

inline constexpr char kUpdateTimeFile[] = "updatetime.config";

// "%d-%d-%d" of the local date of `when`.
std::string UpdateCheckDate(std::chrono::system_clock::time_point when);

// The stored date; empty when the file or the value is missing.
std::string ReadLastCheckDate(const std::string& path);
// Replaces the file atomically; false when it could not be written.
bool WriteLastCheckDate(const std::string& path, const std::string& date);

}  // namespace korvalen
