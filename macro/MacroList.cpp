/*
 * Keeps the macro list as the JSON document it was read from, and reads and edits entries in place
 * in its "MacroInfo" array, so members it does not model survive a write. Both the constructor and
 * FromDocument make "MacroInfo" an array, which Count and the indexing in every accessor rely on.
 * ReadMacroList reads the file with a size cap, logs it when it is unusable, and builds the list
 * from whatever document came back. The state it records is what WriteMacroList expects back as
 * `found`.
 */
#include "macro/MacroList.h"

#include "common/DebugLog.h"
#include "macro/MacroLimits.h"
#include "macro/MacroNaming.h"

namespace korvalen {
namespace {

const char* const kInfo = "MacroInfo";
const char* const kName = "MacroName";
const char* const kId = "Guid";

std::string TextMember(const Json::Value& element, const char* key) {
  // An element that is not an object, or a member that is not text, gives "". A damaged element
  // therefore still keeps its index.
  if (!element.isObject()) return {};
  const Json::Value* value = element.find(key, key + std::char_traits<char>::length(key));
  return value != nullptr && value->isString() ? value->asString() : std::string();
}

std::string WithSlash(const std::string& folder) {
  return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

}  // namespace

std::string MacroListPath(const std::string& folder) {
  return WithSlash(folder) + kMacroListFileName;
}

CMacroList::CMacroList() : m_document(Json::objectValue) {
  m_document[kInfo] = Json::Value(Json::arrayValue);
}

CMacroList CMacroList::FromDocument(const Json::Value& document) {
  CMacroList list;
  if (document.isObject()) {
    list.m_document = document;
    // For example, {"MacroInfo": 5, "X": 1} keeps "X" and gets an empty "MacroInfo" array.
    if (!list.m_document[kInfo].isArray()) list.m_document[kInfo] = Json::Value(Json::arrayValue);
  }
  return list;
}

int CMacroList::Count() const {
  return static_cast<int>(m_document[kInfo].size());
}

MacroListEntry CMacroList::EntryAt(int index) const {
  // An index out of range gives an entry with both texts empty.
  if (index < 0 || index >= Count()) return {};
  const Json::Value& element = m_document[kInfo][static_cast<Json::ArrayIndex>(index)];
  MacroListEntry entry{TextMember(element, kName), TextMember(element, kId)};
  // An unsafe guid is cleared, so it can never be used to build a file path.
  if (!IsValidMacroId(entry.guid)) entry.guid.clear();
  return entry;
}

std::vector<MacroListEntry> CMacroList::Entries() const {
  std::vector<MacroListEntry> entries;
  // Every index gets an entry, even an unreadable one, so an entry's position stays the macro's
  // number.
  for (int i = 0; i < Count(); ++i) entries.push_back(EntryAt(i));
  return entries;
}

std::vector<std::string> CMacroList::Names() const {
  std::vector<std::string> names;
  for (int i = 0; i < Count(); ++i) names.push_back(EntryAt(i).name);
  return names;
}

int CMacroList::Append(const std::string& name, const std::string& id) {
  Json::Value element(Json::objectValue);
  element[kName] = name;
  element[kId] = id;
  m_document[kInfo].append(element);
  // Append applies no name rule, no id check and no kMaxMacros limit; the new index equals the
  // count before the append.
  return Count() - 1;
}

bool CMacroList::RemoveAt(int index) {
  if (index < 0 || index >= Count()) return false;
  Json::Value removed;
  // removeIndex shifts every later element down by one, which changes their numbers.
  return m_document[kInfo].removeIndex(static_cast<Json::ArrayIndex>(index), &removed);
}

bool CMacroList::SetNameAt(int index, const std::string& name) {
  if (index < 0 || index >= Count()) return false;
  Json::Value& element = m_document[kInfo][static_cast<Json::ArrayIndex>(index)];
  // A non-object element is replaced whole, so it ends with a name and no guid.
  if (!element.isObject()) element = Json::Value(Json::objectValue);
  element[kName] = name;
  return true;
}

MacroListFile ReadMacroList(const std::string& folder) {
  MacroListFile file;
  const std::string path = MacroListPath(folder);
  JsonDocument read = ReadJsonDocument(path, kMaxMacroListBytes);
  file.state = read.state;
  file.error = read.error;
  if (read.state == JsonFileState::Unusable)
    DebugLog("macro list %s cannot be read: %s\n", path.c_str(), read.error.c_str());
  // A document that is not an object, including one from an unusable or absent file, gives an
  // empty list.
  file.list = CMacroList::FromDocument(read.document);
  return file;
}

std::vector<MacroListEntry> LoadMacroList(const std::string& folder) {
  // The file's state and error are discarded here.
  return ReadMacroList(folder).list.Entries();
}

int WriteMacroList(const std::string& folder, const CMacroList& list, JsonFileState found) {
  const std::string path = MacroListPath(folder);
  // `found` tells WriteJsonDocumentOver what was in place before the write.
  const int error = WriteJsonDocumentOver(path, list.Document(), found);
  if (error != 0) DebugLog("macro list %s cannot be written (%d)\n", path.c_str(), error);
  return error;
}

}  // namespace korvalen
