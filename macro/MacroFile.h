#pragma once
// A macro's file, identifier + ".mac" in the device's folder:
// {"MacroName": name, "Guid": id, "Events": [event records], "Version": 64}. Files are read
// once, checked field by field, and never longer than kMaxMacroFileBytes or kMaxMacroEvents.

#include <json/json.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "macro/MacroEvent.h"

namespace korvalen {

inline constexpr const char* kMacroFileExtension = ".mac";
inline constexpr int kMacroFileVersion = 64;

enum class MacroFileError {
  None,
  Missing,       // no such file
  Unreadable,    // not a regular file, or reading failed
  TooLarge,      // longer than kMaxMacroFileBytes
  Empty,         // nothing but white space (or null)
  NotJson,       // does not parse
  NotAnObject,   // parses to something other than an object
  WrongType,     // a member holds another JSON type than its own
  OutOfRange,    // an event's "Type" or "Button" beyond its range
  MissingField,  // an event without "Type" or "Button"
};

struct MacroFileParse {
  MacroFileError error = MacroFileError::None;
  std::string detail;              // where and why, for the debug log
  std::string name;                // "MacroName"; "" when absent
  std::string guid;                // "Guid"; "" when absent
  std::vector<MacroEvent> events;  // at most kMaxMacroEvents
  size_t droppedEvents = 0;        // events beyond the limit, left out
  Json::Value document;            // the parsed object when it is a macro file
  bool ok() const { return error == MacroFileError::None; }
};

// Never throws. Lines may end in LF or CR LF; a UTF-8 byte order mark is skipped. An absent or
// null "Events" is an empty macro.
MacroFileParse ParseMacroFileText(std::string_view text);
// Reads at most kMaxMacroFileBytes and parses once.
MacroFileParse ReadMacroFile(const std::string& path);

// folder + id + ".mac"; "" when the id is not safe as a file name.
std::string MacroFilePath(const std::string& folder, const std::string& guid);

// The events of the macro `guid` in `folder` (ending with "/"); nullopt when its file is missing
// or is no macro file. Events beyond the limit are left out (and logged).
std::optional<std::vector<MacroEvent>> LoadMacroEvents(const std::string& folder,
                                                       const std::string& guid);

// A macro file as the program writes it.
Json::Value MacroFileDocument(const std::string& name, const std::string& guid,
                              const std::vector<MacroEvent>& events);
// `parse.document` with its events in the program's form (delays clamped and written as text,
// events beyond the limit left out); members the program does not know are kept.
Json::Value NormalisedMacroDocument(const MacroFileParse& parse);

// Writes the document atomically. A file in its place that is no macro file is kept aside as
// ".corrupt" first. Returns 0 or an errno value.
int WriteMacroFile(const std::string& path, const Json::Value& document);

}  // namespace korvalen
