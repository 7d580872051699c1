/*
 * Keeps named unsigned values in one JSON object file. Every read parses the file again. Every
 * write rereads it, replaces only the named member and writes the whole object back, so the file's
 * other members are kept.
 */
#include "app/SettingsStore.h"

#include <cstring>

#include "common/DataFolders.h"
#include "common/DebugLog.h"
#include "common/FileUtils.h"
#include "common/JsonDocumentFile.h"

namespace korvalen {
namespace {

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  // "/home/u/.config/KORVALEN/settings.json" gives "/home/u/.config/KORVALEN/" with the slash
  // kept; a name without a slash gives ".".
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

std::optional<uint32_t> DwordIn(const Json::Value& root, const std::string& name) {
  if (!root.isObject() || !root.isMember(name)) return std::nullopt;
  const Json::Value& v = root[name];
  if (v.isUInt()) return v.asUInt();
  // Negative numbers, strings and other values that are not numbers read as missing.
  if (v.isInt() && v.asInt() >= 0) return static_cast<uint32_t>(v.asInt());
  return std::nullopt;
}

}  // namespace

std::string SettingsStore::DefaultFile() {
  std::string base = ConfigFolder();
  return base.empty() ? std::string() : base + "KORVALEN/settings.json";
}

SettingsStore::SettingsStore(std::string file)
    : m_file(file.empty() ? DefaultFile() : std::move(file)) {}

std::optional<uint32_t> SettingsStore::ReadDword(const std::string& name) const {
  if (m_file.empty()) return std::nullopt;
  JsonDocument file = ReadJsonDocument(m_file, kMaxBytes);
  if (file.state == JsonFileState::Unusable)
    DebugLog("settings %s cannot be read: %s\n", m_file.c_str(), file.error.c_str());
  return DwordIn(file.document, name);
}

bool SettingsStore::WriteDword(const std::string& name, uint32_t value) {
  if (m_file.empty()) {
    DebugLog("settings not written: the user has no home folder\n");
    return false;
  }
  const std::string folder = FolderOf(m_file);
  // A folder that cannot be made is only logged; the write below is still tried and reports its
  // own failure.
  if (int err = FileBackend().MakeFolders(folder); err != 0)
    DebugLog("create folder %s: %s\n", folder.c_str(), std::strerror(err));
  RemoveStaleTempFiles(folder);
  JsonDocument file = ReadJsonDocument(m_file, kMaxBytes);
  // Equal only when the file already holds this exact number, which skips the write.
  if (DwordIn(file.document, name) == value) return true;
  Json::Value root =
      file.state == JsonFileState::Valid ? std::move(file.document) : Json::objectValue;
  root[name] = value;
  // An unreadable file is kept aside as ".corrupt" before the new one replaces it.
  if (WriteJsonDocument(m_file, root, kMaxBytes) != 0) {
    DebugLog("settings %s not written\n", m_file.c_str());
    return false;
  }
  return true;
}

}  // namespace korvalen
