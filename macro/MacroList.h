#pragma once
// The list of a device's macros as "macro.config" holds it:
// {"MacroInfo": [{"MacroName": name, "Guid": id}, ...]}. An element's index is the macro's
// number, which keys use to refer to it, so an element that cannot be read keeps its place (with
// empty texts) rather than shifting the macros after it. The model keeps the document it was
// made from, so members it does not know survive a rewrite.

#include <json/json.h>

#include <string>
#include <vector>

#include "common/JsonDocumentFile.h"

namespace korvalen {

inline constexpr const char* kMacroListFileName = "macro.config";

struct MacroListEntry {
  std::string name;
  std::string guid;  // "" when the element holds no safe identifier (see IsValidMacroId)

  bool operator==(const MacroListEntry&) const = default;
};

// `folder` ends with "/" (one is added when missing). A missing, unreadable or malformed file is
// an empty list.
std::vector<MacroListEntry> LoadMacroList(const std::string& folder);

// folder + "macro.config".
std::string MacroListPath(const std::string& folder);

class CMacroList {
 public:
  // No macros.
  CMacroList();
  // The document read from a list file; anything but an object, or an object whose "MacroInfo"
  // is not an array, gives an empty list (the rewrite replaces it).
  static CMacroList FromDocument(const Json::Value& document);
  const Json::Value& Document() const { return m_document; }

  int Count() const;
  std::vector<MacroListEntry> Entries() const;
  MacroListEntry EntryAt(int index) const;
  std::vector<std::string> Names() const;

  // Appends {name, id}; returns its index.
  int Append(const std::string& name, const std::string& id);
  bool RemoveAt(int index);
  bool SetNameAt(int index, const std::string& name);

 private:
  Json::Value m_document;
};

struct MacroListFile {
  JsonFileState state = JsonFileState::Absent;  // what the file was found in
  std::string error;                            // why it is unusable
  CMacroList list;
};

// Reads "macro.config" of `folder`; an unusable file is reported in the debug log.
MacroListFile ReadMacroList(const std::string& folder);
// Writes the list atomically; a file found unusable is kept aside as ".corrupt" first. Returns 0
// or an errno value.
int WriteMacroList(const std::string& folder, const CMacroList& list, JsonFileState found);

}  // namespace korvalen
