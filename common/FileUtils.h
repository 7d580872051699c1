#pragma once
// Small file helpers shared by every part that keeps JSON files: profiles, macros, lighting,
// languages and the update check. They all go through the file seam (common/FileBackend.h).

#include <json/json.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "common/FileBackend.h"

namespace korvalen {

// No JSON file the program keeps comes near this; a larger one is not read at all, so a
// damaged or foreign file cannot take the memory and the time of the start.
inline constexpr size_t kMaxJsonFileBytes = 8u * 1024u * 1024u;

// The whole file through the file seam; see IFileBackend::Read.
FileRead ReadFileBytes(const std::string& path, size_t maxBytes = kMaxJsonFileBytes);

// Whole file as bytes; empty when the file is missing, is not a regular file, is larger than
// kMaxJsonFileBytes or cannot be read completely. Logs the result of opening it.
std::string ReadJsonText(const std::string& path);

// Parsed file; a null value when the file is missing, empty or not valid JSON.
Json::Value LoadJsonFile(const std::string& path);

// Replaces the file with `bytes` so that readers see either the old or the new content, never a
// mix: the bytes go to a temporary file in the same folder, are flushed to disk and renamed over
// the target. A symbolic link at `path` is replaced by the file, never followed. Returns 0 on
// success, otherwise an errno value; the old file is then untouched and the temporary file
// removed.
int WriteFileAtomically(const std::string& path, std::string_view bytes);

// jsoncpp's styled form (tab indentation), with text written as UTF-8 rather than "\u" escapes
// so that people can read their files; bytes that are not valid UTF-8 are kept as they are.
// Ends with a line end.
std::string StyledJsonText(const Json::Value& value);

// Writes StyledJsonText(value) plus a line end through WriteFileAtomically. Returns 0 on
// success and the non-zero errno value on failure.
int SaveJsonFile(const std::string& path, const Json::Value& value);

// Removes the temporary files that killed saves left in `folder`; returns how many.
int RemoveStaleTempFiles(const std::string& folder);

// Local time as "YYYY_MM_DD_hh_mm_ss_mmm" (zero-padded except the year).
std::string MakeTimestamp();
std::string MakeTimestamp(std::chrono::system_clock::time_point when);

// File name without its folder and its last extension: "a/b/c.tar.gz" gives "c.tar". A leading
// dot does not start an extension (".hidden" stays ".hidden").
std::string FileTitleOf(const std::string& path);

}  // namespace korvalen
