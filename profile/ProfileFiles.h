#pragma once
// Reading and writing whole profile documents. A file that cannot be understood is never
// overwritten in place: before anything is written over it, it is renamed beside the original
// with a ".corrupt" suffix, so the user can still recover it.

#include <json/json.h>

#include <string>
#include <string_view>

namespace korvalen {

enum class ProfileFileState {
  Absent,    // missing, empty or only white space (also the literal null)
  Valid,     // a JSON object
  Unusable,  // does not parse, or parses to something other than an object
};

struct ProfileFile {
  ProfileFileState state = ProfileFileState::Absent;
  Json::Value document;  // the object when valid, otherwise null
  std::string error;     // the parser's message when unusable
};

// Parses profile text. Never throws: jsoncpp's reader throws on nesting deeper than its limit,
// which reads as unusable here. A leading UTF-8 byte order mark (editors on other systems add
// one) is skipped.
ProfileFile ParseProfileText(std::string_view text);

// Reads and parses a file; an unusable file is reported in the debug log.
ProfileFile ReadProfileFile(const std::string& path);

// When the file at `path` is unusable, renames it to path + ".corrupt" (or, when that name is
// taken, path + "." + timestamp + ".corrupt"). Returns false only when an unusable file stays
// in place, in which case the caller must not write over it.
bool KeepUnusableFileAside(const std::string& path);

// Writes a whole document (styled text plus a line end, atomically) after keeping an unusable
// file aside. Returns true when the document is on disk.
bool WriteProfileFile(const std::string& path, const Json::Value& document);

}  // namespace korvalen
