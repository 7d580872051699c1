/*
 * Reads, checks, builds and writes one macro's file. ReadMacroFile caps the bytes it reads, then
 * ParseMacroFileText parses them once, checks the types of "MacroName", "Guid" and "Version", and
 * runs every event record through MacroEventFromJson, keeping the first kMaxMacroEvents and
 * counting the rest. A successful parse keeps the parsed document, so NormalisedMacroDocument can
 * put the events into the program's form while keeping members it does not know; MacroFileDocument
 * builds a fresh document instead. MacroFilePath returns "" for an id that IsValidMacroId rejects,
 * and both LoadMacroEvents and WriteMacroFile refuse that empty path.
 */
#include "macro/MacroFile.h"

#include <cerrno>
#include <cstring>

#include "common/DebugLog.h"
#include "common/FileUtils.h"
#include "common/JsonDocumentFile.h"
#include "macro/MacroLimits.h"
#include "macro/MacroNaming.h"

namespace korvalen {
namespace {

const char* const kName = "MacroName";
const char* const kId = "Guid";
const char* const kEvents = "Events";
const char* const kVersion = "Version";

// An absent member and a null member are treated alike, as nullptr.
const Json::Value* Member(const Json::Value& object, const char* key) {
  const Json::Value* value = object.find(key, key + std::strlen(key));
  return value == nullptr || value->isNull() ? nullptr : value;
}

// An event that is not an object counts as a wrong JSON type at file level. None maps to None,
// though callers use this only on a failed event.
MacroFileError FromEventError(MacroEventError error) {
  switch (error) {
    case MacroEventError::NotAnObject:
    case MacroEventError::WrongType:
      return MacroFileError::WrongType;
    case MacroEventError::MissingField:
      return MacroFileError::MissingField;
    case MacroEventError::OutOfRange:
      return MacroFileError::OutOfRange;
    case MacroEventError::None:
      break;
  }
  return MacroFileError::None;
}

std::string WithSlash(const std::string& folder) {
  // An empty folder stays empty, which gives a relative path; "dev" becomes "dev/".
  return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

}  // namespace

MacroFileParse ParseMacroFileText(std::string_view text) {
  MacroFileParse parse;
  auto fail = [&](MacroFileError error, std::string detail) {
    // A fresh parse is built so that a name or guid already read does not appear in a failed
    // result.
    MacroFileParse failed;
    failed.error = error;
    failed.detail = std::move(detail);
    return failed;
  };
  JsonDocument json = ParseJsonDocument(text);
  if (json.state == JsonFileState::Absent) return fail(MacroFileError::Empty, "empty");
  if (json.state == JsonFileState::Unusable) {
    // Only this exact error text from ParseJsonDocument, with a null document, counts as
    // NotAnObject. Every other unusable text is NotJson.
    return fail(json.document.isNull() && json.error == "the document is not an object"
                    ? MacroFileError::NotAnObject
                    : MacroFileError::NotJson,
                json.error);
  }
  const Json::Value& document = json.document;
  // Both members are type-checked before either is read, so the asString calls below only run on
  // strings.
  for (const char* key : {kName, kId}) {
    const Json::Value* value = Member(document, key);
    if (value != nullptr && !value->isString())
      return fail(MacroFileError::WrongType, std::string(key) + " is not a text");
  }
  if (const Json::Value* version = Member(document, kVersion);
      version != nullptr && !version->isIntegral()) {
    return fail(MacroFileError::WrongType, "Version is not an integer");
  }
  if (const Json::Value* name = Member(document, kName)) parse.name = name->asString();
  if (const Json::Value* id = Member(document, kId)) parse.guid = id->asString();

  if (const Json::Value* events = Member(document, kEvents)) {
    if (!events->isArray()) return fail(MacroFileError::WrongType, "Events is not an array");
    // Every record is checked, kept or not: a file with a damaged record is no file of ours.
    for (Json::ArrayIndex i = 0; i < events->size(); ++i) {
      MacroEventParse event = MacroEventFromJson((*events)[i]);
      if (!event.ok()) {
        // The detail names the fault, for example "Events[3].Button", or "Events[0] is not an
        // object" when the field is empty.
        return fail(FromEventError(event.error),
                    "Events[" + std::to_string(i) + "]" +
                        (event.field.empty() ? " is not an object" : "." + event.field));
      }
      // For example, 4005 valid records keep the first 4000 and give droppedEvents 5.
      if (parse.events.size() < kMaxMacroEvents) {
        parse.events.push_back(event.event);
      } else {
        ++parse.droppedEvents;
      }
    }
  }
  // The document is kept only on success, because every failure returns a fresh parse earlier.
  parse.document = std::move(json.document);
  return parse;
}

MacroFileParse ReadMacroFile(const std::string& path) {
  FileRead read = ReadFileBytes(path, kMaxMacroFileBytes);
  MacroFileParse parse;
  switch (read.state) {
    case FileReadState::Ok:
      parse = ParseMacroFileText(read.bytes);
      break;
    // A missing file returns before the log below, so it is the only refusal that is not logged.
    case FileReadState::Missing:
      parse.error = MacroFileError::Missing;
      parse.detail = "missing";
      return parse;
    case FileReadState::TooLarge:
      parse.error = MacroFileError::TooLarge;
      parse.detail = "larger than " + std::to_string(kMaxMacroFileBytes) + " bytes (" +
                     std::to_string(read.size) + ")";
      break;
    case FileReadState::NotRegular:
      parse.error = MacroFileError::Unreadable;
      parse.detail = "not a regular file";
      break;
    case FileReadState::Failed:
      parse.error = MacroFileError::Unreadable;
      // The text comes from the errno value that ReadFileBytes reported.
      parse.detail = std::strerror(read.error);
      break;
  }
  if (!parse.ok()) DebugLog("macro file %s is refused: %s\n", path.c_str(), parse.detail.c_str());
  return parse;
}

std::string MacroFilePath(const std::string& folder, const std::string& guid) {
  if (!IsValidMacroId(guid)) return {};
  // For example, folder "dev" and id "m_1" give "dev/m_1.mac". An id such as "../x" has already
  // been refused above.
  return WithSlash(folder) + guid + kMacroFileExtension;
}

std::optional<std::vector<MacroEvent>> LoadMacroEvents(const std::string& folder,
                                                       const std::string& guid) {
  const std::string path = MacroFilePath(folder, guid);
  if (path.empty()) return std::nullopt;
  MacroFileParse parse = ReadMacroFile(path);
  if (!parse.ok()) return std::nullopt;
  // Dropped events are logged here rather than in ReadMacroFile, so WriteMacroFile's own read does
  // not log them.
  if (parse.droppedEvents > 0) {
    DebugLog("macro file %s holds more than %zu events; %zu left out\n", path.c_str(),
             kMaxMacroEvents, parse.droppedEvents);
  }
  return std::move(parse.events);
}

Json::Value MacroFileDocument(const std::string& name, const std::string& guid,
                              const std::vector<MacroEvent>& events) {
  Json::Value document(Json::objectValue);
  document[kName] = name;
  document[kId] = guid;
  // "Events" is an array even when there are no events, so an empty macro is written as [].
  Json::Value& records = document[kEvents] = Json::Value(Json::arrayValue);
  for (const MacroEvent& event : events) records.append(MacroEventToJson(event));
  document[kVersion] = kMacroFileVersion;
  return document;
}

Json::Value NormalisedMacroDocument(const MacroFileParse& parse) {
  // A failed parse holds no object, so its rewrite starts from an empty object.
  Json::Value document =
      parse.document.isObject() ? parse.document : Json::Value(Json::objectValue);
  // The records read from the file are copied first, because the next line replaces this member.
  const Json::Value original = document[kEvents];
  Json::Value& records = document[kEvents] = Json::Value(Json::arrayValue);
  for (size_t i = 0; i < parse.events.size(); ++i) {
    // Record i is reused when it is an object, so its unknown members survive. Index i lines up
    // with the file because events are kept in order and any bad record fails the parse. Records
    // beyond the kept events are not written.
    Json::Value record = original.isArray() && original[static_cast<Json::ArrayIndex>(i)].isObject()
                             ? original[static_cast<Json::ArrayIndex>(i)]
                             : Json::Value(Json::objectValue);
    const Json::Value known = MacroEventToJson(parse.events[i]);
    // The program's keys overwrite the file's own. For example, a "Delay" given as the number
    // 70000 becomes "65535".
    for (const std::string& key : known.getMemberNames()) record[key] = known[key];
    records.append(record);
  }
  // An existing "Version" is kept as it is; only a missing or null one is set to 64.
  if (document[kVersion].isNull()) document[kVersion] = kMacroFileVersion;
  return document;
}

int WriteMacroFile(const std::string& path, const Json::Value& document) {
  // An empty path is what MacroFilePath returns for an unsafe id.
  if (path.empty()) return EINVAL;
  const MacroFileParse found = ReadMacroFile(path);
  // What cannot be read as a macro is the user's still: it is moved aside, not written over.
  const bool keepAside = !found.ok() && found.error != MacroFileError::Missing;
  const int error = WriteJsonDocumentOver(
      path, document, keepAside ? JsonFileState::Unusable : JsonFileState::Valid);
  if (error != 0) DebugLog("macro file %s cannot be written (%d)\n", path.c_str(), error);
  return error;
}

}  // namespace korvalen
