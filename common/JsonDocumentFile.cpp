/*
 * Classifies a JSON file as absent, a valid object or unusable, and writes new documents without
 * destroying an unusable one. ReadJsonDocument maps the backend's FileRead states and
 * ParseJsonDocument's result onto a JsonDocument. Before saving atomically through SaveJsonFile,
 * the write functions rename an unusable file to a free name that PlaceAside finds.
 */
#include "common/JsonDocumentFile.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>

#include "common/DebugLog.h"
#include "common/FileUtils.h"

namespace korvalen {
namespace {

// Empty text counts as blank, so a zero-byte file reads as Absent.
bool IsBlank(std::string_view text) {
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

// Tries path + suffix, then timestamped names, with `place`; returns the name used or "".
std::string PlaceAside(const std::string& path, const std::string& suffix,
                       const std::function<int(const std::string&)>& place) {
  std::string target = path + suffix;
  // Only EEXIST leads on to the timestamped names; any other error from `place` ends the attempts
  // at once.
  int err = place(target);
  // Taken once so every retry shares it: "p.json" with ".corrupt" tries "p.json.corrupt", then
  // "p.json.<stamp>.corrupt", then "p.json.<stamp>_1.corrupt" and so on up to _99.
  const std::string stamp = MakeTimestamp();
  for (int n = 0; err == EEXIST && n < 100; ++n) {
    target = path + "." + stamp + (n ? "_" + std::to_string(n) : std::string()) + suffix;
    err = place(target);
  }
  // After 100 taken names err is still EEXIST, and the function gives up with "".
  if (err != 0) {
    DebugLog("%s cannot be kept aside: %s\n", path.c_str(), std::strerror(err));
    return {};
  }
  return target;
}

}  // namespace

JsonDocument ParseJsonDocument(std::string_view text) {
  JsonDocument file;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  if (IsBlank(text)) return file;
  Json::Value value;
  Json::Reader reader;
  bool parsed = false;
  try {
    // The final false drops comments instead of attaching them to the value.
    parsed = reader.parse(text.data(), text.data() + text.size(), value, false);
    if (!parsed) file.error = reader.getFormattedErrorMessages();
  } catch (const std::exception& e) {
    file.error = e.what();
  }
  if (!parsed) {
    file.state = JsonFileState::Unusable;
    return file;
  }
  // The literal null parses but is treated like an empty file: state Absent, no error text.
  if (value.isNull()) return file;
  if (!value.isObject()) {
    file.state = JsonFileState::Unusable;
    file.error = "the document is not an object";
    return file;
  }
  file.state = JsonFileState::Valid;
  file.document = std::move(value);
  return file;
}

JsonDocument ReadJsonDocument(const std::string& path, size_t maxBytes) {
  FileRead read = ReadFileBytes(path, maxBytes);
  JsonDocument file;
  switch (read.state) {
    case FileReadState::Ok:
      file = ParseJsonDocument(read.bytes);
      break;
    // A missing file is Absent with no error text, the defaults of JsonDocument.
    case FileReadState::Missing:
      return file;
    case FileReadState::NotRegular:
      file.state = JsonFileState::Unusable;
      file.error = "not a regular file";
      break;
    case FileReadState::TooLarge:
      file.state = JsonFileState::Unusable;
      file.error =
          "larger than " + std::to_string(maxBytes) + " bytes (" + std::to_string(read.size) + ")";
      break;
    case FileReadState::Failed:
      file.state = JsonFileState::Unusable;
      file.error = std::strerror(read.error);
      break;
  }
  return file;
}

namespace {

// Renames an unusable file out of the way; false when it stays in place.
bool MoveUnusableAside(const std::string& path) {
  std::string target = PlaceAside(path, ".corrupt", [&](const std::string& to) {
    return FileBackend().MoveWithoutReplacing(path, to);
  });
  if (target.empty()) {
    DebugLog("%s is not overwritten\n", path.c_str());
    return false;
  }
  DebugLog("%s cannot be read; kept aside as %s\n", path.c_str(), target.c_str());
  return true;
}

}  // namespace

bool KeepUnusableFileAside(const std::string& path, size_t maxBytes) {
  if (path.empty()) return true;
  // Absent and Valid files stay where they are; only Unusable is moved. The file is read again
  // here, which WriteJsonDocumentOver avoids.
  if (ReadJsonDocument(path, maxBytes).state != JsonFileState::Unusable) return true;
  return MoveUnusableAside(path);
}

std::string KeepCopyAside(const std::string& path, const std::string& suffix) {
  std::string target = PlaceAside(path, suffix, [&](const std::string& to) {
    return FileBackend().CopyWithoutReplacing(path, to);
  });
  if (!target.empty()) DebugLog("%s kept aside as %s\n", path.c_str(), target.c_str());
  return target;
}

int WriteJsonDocument(const std::string& path, const Json::Value& document, size_t maxBytes) {
  if (path.empty()) return EINVAL;
  // EEXIST here means the unusable file could not be renamed, so nothing is written over it.
  if (!KeepUnusableFileAside(path, maxBytes)) return EEXIST;
  return SaveJsonFile(path, document);
}

int WriteJsonDocumentOver(const std::string& path, const Json::Value& document,
                          JsonFileState found) {
  if (path.empty()) return EINVAL;
  // `found` must come from a read of this same file just before; only Unusable leads to the
  // rename.
  if (found == JsonFileState::Unusable && !MoveUnusableAside(path)) return EEXIST;
  return SaveJsonFile(path, document);
}

}  // namespace korvalen
