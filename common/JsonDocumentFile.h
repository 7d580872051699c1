#pragma once
// Files that hold one JSON object of the user's (profiles, profile lists, settings). A file that
// cannot be understood is never overwritten in place: before anything is written over it, it is
// renamed beside the original with a ".corrupt" suffix, so the user can still recover it.

#include <json/json.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace korvalen {

enum class JsonFileState {
  Absent,    // missing, empty or only white space (also the literal null)
  Valid,     // a JSON object
  Unusable,  // does not parse, parses to something other than an object, is no regular file,
             // is larger than the reader's limit or cannot be read
};

struct JsonDocument {
  JsonFileState state = JsonFileState::Absent;
  Json::Value document;  // the object when valid, otherwise null
  std::string error;     // why it is unusable
};

// Parses text. Never throws: jsoncpp's reader throws on nesting deeper than its limit, which
// reads as unusable here. A leading UTF-8 byte order mark (editors on other systems add one) is
// skipped.
JsonDocument ParseJsonDocument(std::string_view text);

// Reads and parses a file of at most maxBytes. Callers report an unusable file themselves, in
// words that say what the file is.
JsonDocument ReadJsonDocument(const std::string& path, size_t maxBytes);

// When the file at `path` is unusable (read with the limit `maxBytes`), renames it to path +
// ".corrupt" (or, when that name is taken, path + "." + timestamp + ".corrupt"). Returns false
// only when an unusable file stays in place, in which case the caller must not write over it.
bool KeepUnusableFileAside(const std::string& path, size_t maxBytes);

// Makes a copy of the file at `path` beside it, named path + suffix (or path + "." + timestamp
// + suffix when that is taken), and leaves the file in place. Returns the copy's path, or ""
// when none could be made.
std::string KeepCopyAside(const std::string& path, const std::string& suffix);

// Writes a whole document (styled text plus a line end, atomically) after keeping an unusable
// file aside. Returns 0 when the document is on disk, otherwise an errno value.
int WriteJsonDocument(const std::string& path, const Json::Value& document, size_t maxBytes);

// The same for a caller that has just read the file and found it in state `found`: the file is
// not read a second time (saves read the file they change, and would otherwise parse it twice).
int WriteJsonDocumentOver(const std::string& path, const Json::Value& document,
                          JsonFileState found);

}  // namespace korvalen
