#pragma once
// Reading and writing whole profile documents: JSON objects of at most kMaxProfileFileBytes,
// kept aside as ".corrupt" before anything is written over a file that cannot be understood
// (common/JsonDocumentFile.h).

#include <json/json.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "common/JsonDocumentFile.h"

namespace korvalen {

using ProfileFileState = JsonFileState;
using ProfileFile = JsonDocument;

// Profile documents are a few hundred kilobytes at most; anything larger is not read (and is
// kept aside before it is replaced), so a damaged or foreign file costs neither the memory nor
// the time of the start. Imports take the same limit.
inline constexpr size_t kMaxProfileFileBytes = 4u * 1024u * 1024u;

// Parses profile text; see ParseJsonDocument.
ProfileFile ParseProfileText(std::string_view text);

// Reads and parses a profile file; an unusable file is reported in the debug log.
ProfileFile ReadProfileFile(const std::string& path);

// Writes a whole document (styled text plus a line end, atomically) after keeping an unusable
// file aside. Returns true when the document is on disk.
bool WriteProfileFile(const std::string& path, const Json::Value& document);
// The same after the caller has just read the file and found it in state `found`.
bool WriteProfileFile(const std::string& path, const Json::Value& document, ProfileFileState found);

}  // namespace korvalen
