#include "app/SettingsStore.h"

#include <cstdlib>
#include <filesystem>

#include "common/DebugLog.h"
#include "common/FileUtils.h"

namespace korvalen {

std::string SettingsStore::DefaultFile() {
  std::string base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::string(home) + "/.config";
  } else {
    base = "/tmp";
  }
  return base + "/KORVALEN/settings.json";
}

SettingsStore::SettingsStore(std::string file)
    : m_file(file.empty() ? DefaultFile() : std::move(file)) {}

std::optional<uint32_t> SettingsStore::ReadDword(const std::string& name) const {
  std::error_code ec;
  if (!std::filesystem::exists(m_file, ec)) return std::nullopt;
  Json::Value root = LoadJsonFile(m_file);
  if (!root.isObject() || !root.isMember(name)) return std::nullopt;
  const Json::Value& v = root[name];
  if (v.isUInt()) return v.asUInt();
  if (v.isInt() && v.asInt() >= 0) return static_cast<uint32_t>(v.asInt());
  return std::nullopt;
}

bool SettingsStore::WriteDword(const std::string& name, uint32_t value) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(m_file).parent_path(), ec);
  Json::Value root;
  if (std::filesystem::exists(m_file, ec)) root = LoadJsonFile(m_file);
  if (!root.isObject()) root = Json::Value(Json::objectValue);
  root[name] = value;
  if (SaveJsonFile(m_file, root) != 0) {
    DebugLog("settings %s not written\n", m_file.c_str());
    return false;
  }
  return true;
}

}  // namespace korvalen
