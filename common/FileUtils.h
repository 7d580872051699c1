#pragma once
// Small file helpers shared by every part that keeps JSON files: profiles, macros, lighting,
// languages and the update check.

#include <json/json.h>

#include <chrono>
#include <string>
#include <string_view>

namespace korvalen {

// Whole file as bytes; empty when the file is missing or cannot be read completely.
std::string ReadJsonText(const std::string& path);

// Parsed file; a null value when the file is missing, empty or not valid JSON.
Json::Value LoadJsonFile(const std::string& path);

// Replaces the file with `bytes` so that readers see either the old or the new content, never a
// mix: the bytes go to a temporary file in the same folder, are flushed to disk and renamed over
// the target. Returns 0 on success, otherwise an errno value; the old file is then untouched and
// the temporary file removed.
int WriteFileAtomically(const std::string& path, std::string_view bytes);

// Writes value.toStyledString() plus a line end through WriteFileAtomically. Returns 0 on
// success and the non-zero errno value on failure.
int SaveJsonFile(const std::string& path, const Json::Value& value);

// Local time as "YYYY_MM_DD_hh_mm_ss_mmm" (zero-padded except the year).
std::string MakeTimestamp();
std::string MakeTimestamp(std::chrono::system_clock::time_point when);

// File name without its folder and its last extension: "a/b/c.tar.gz" gives "c.tar". A leading
// dot does not start an extension (".hidden" stays ".hidden").
std::string FileTitleOf(const std::string& path);

}  // namespace korvalen
