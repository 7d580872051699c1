/*
 * Reads and writes one device's section of a profile file, the element at m_deviceIndex of its
 * "Device" array. The Load methods fill m_root or m_other, and when the file has no such section
 * they take it from the default profile. The Get methods parse parts of those sections into cached
 * members. The Set methods update both the cache and the JSON, which reaches disk only through
 * Save or SaveOther. SaveSection re-reads the file and replaces only that one element.
 * SetDeviceIndex and SetDefaultProfilePath have to run before a Load, and GetLedEffectList relies
 * on LoadLightConfig and GetLightInfo having run first.
 */
#include "profile/BasicProfiledata.h"

#include "common/DebugLog.h"
#include "profile/LightEffectFile.h"
#include "profile/ProfileFiles.h"
#include "profile/ProfileJson.h"

namespace korvalen {
namespace {

// Each element's position in the array becomes its record index; a missing or non-array "KeyList"
// gives an empty list.
std::vector<KeyAssignmentRecord> ReadKeyList(const Json::Value& section) {
  const Json::Value& list = JsonMember(section, "KeyList");
  std::vector<KeyAssignmentRecord> keys;
  if (!list.isArray()) return keys;
  keys.reserve(list.size());
  for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
    keys.push_back(KeyAssignmentRecord::FromJson(static_cast<uint16_t>(i), list[i]));
  }
  return keys;
}

// Writes only the packed "Assignment" member of the first keys.size() entries; the entries' other
// members and any later entries are left as stored.
void WriteKeyList(Json::Value& section, const std::vector<KeyAssignmentRecord>& keys) {
  Json::Value& list = JsonMemberForWrite(section, "KeyList");
  for (size_t i = 0; i < keys.size(); ++i) {
    JsonMemberForWrite(JsonElementForWrite(list, i), "Assignment") = keys[i].assignment.Pack();
  }
}

// Keeps the trailing slash: "/a/b/c.json" gives "/a/b/", and a path without a slash gives an empty
// string.
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

bool CBasicProfiledata::Save() {
  return SaveSection(m_root, m_path);
}

// Re-reads the file so the other devices' sections and the top-level members survive. A file that
// is not valid starts from an empty object, and its state is passed on to WriteProfileFile.
bool CBasicProfiledata::SaveSection(const Json::Value& section, const std::string& path) {
  if (path.empty()) return false;
  // Copy first: `section` may be a member that the caller changes later.
  Json::Value copy = section;
  ProfileFile file = ReadProfileFile(path);
  Json::Value document =
      file.state == ProfileFileState::Valid ? std::move(file.document) : Json::objectValue;
  JsonElementForWrite(JsonMemberForWrite(document, "Device"), m_deviceIndex) = std::move(copy);
  return WriteProfileFile(path, document, file.state);
}

bool CBasicProfiledata::SaveOther(const std::string& path) {
  return SaveSection(m_other, path);
}

bool CBasicProfiledata::WriteDocument(const Json::Value& document, const std::string& path) {
  return WriteProfileFile(path, document);
}

void CBasicProfiledata::SetProfilePath(const std::string& path) {
  if (!path.empty()) m_path = path;
}

void CBasicProfiledata::SetDefaultProfilePath(const std::string& path) {
  if (!path.empty()) m_defaultPath = path;
}

void CBasicProfiledata::SetDeviceIndex(int32_t index) {
  // Only 0 to kMaxListIndex is taken; any other value keeps the previous index.
  if (index < 0 || index > kMaxListIndex) {
    DebugLog("profile device index %d ignored\n", index);
    return;
  }
  m_deviceIndex = index;
}

void CBasicProfiledata::SetBuiltinModeCount(int32_t count) {
  m_builtinModeCount = count < 0 ? 0 : count;
}

// A stored object section wins. Otherwise the default profile's section is written into this file
// and returned, and a failed write is only logged. When neither exists, the result is a null
// value.
Json::Value CBasicProfiledata::LoadSection(const std::string& path) {
  ProfileFile file = ReadProfileFile(path);
  const Json::Value& stored = JsonElement(JsonMember(file.document, "Device"), m_deviceIndex);
  if (stored.isObject()) return stored;

  ProfileFile defaults = ReadProfileFile(m_defaultPath);
  const Json::Value& section = JsonElement(JsonMember(defaults.document, "Device"), m_deviceIndex);
  if (!section.isObject()) {
    DebugLog("profile %s has no device section and the default profile %s has none either\n",
             path.c_str(), m_defaultPath.c_str());
    return Json::Value();
  }

  // A new or imported profile keeps its name and identifier and takes the factory settings.
  const ProfileFileState found = file.state;
  Json::Value document =
      found == ProfileFileState::Valid ? std::move(file.document) : Json::objectValue;
  JsonElementForWrite(JsonMemberForWrite(document, "Device"), m_deviceIndex) = section;
  // An empty path writes nothing, but the default section is still returned.
  if (!path.empty() && !WriteProfileFile(path, document, found)) {
    DebugLog("profile %s completed from the default profile but not written\n", path.c_str());
  }
  return section;
}

Json::Value CBasicProfiledata::LoadDocument(const std::string& path) {
  m_root = LoadSection(path);
  return m_root;
}

Json::Value CBasicProfiledata::LoadOtherDocument(const std::string& path) {
  m_other = LoadSection(path);
  return m_other;
}

// Keeps the whole document, not a device section, and remembers its folder for the effect files.
Json::Value CBasicProfiledata::LoadLightConfig(const std::string& path) {
  m_lightConfig = ReadProfileFile(path).document;
  m_lightConfigFolder = FolderOf(path);
  return m_lightConfig;
}

Json::Value& CBasicProfiledata::SectionForWrite(const char* key) {
  return JsonMemberForWrite(m_root, key);
}

LightSetting CBasicProfiledata::GetLightInfo() {
  const Json::Value& info = JsonMember(m_root, "LightInfo");
  // The result is cached in m_lightInfo, whose mode GetLedEffectList reads.
  m_lightInfo = info.isObject() ? LightSetting::FromLightInfo(info) : m_defaultLightInfo;
  return m_lightInfo;
}

void CBasicProfiledata::SetLightInfo(const LightSetting& setting) {
  m_lightInfo = setting;
  SectionForWrite("LightInfo") = setting.ToLightInfo();
}

AudioLightSetting CBasicProfiledata::GetAudioLightInfo() {
  m_audioLightInfo = AudioLightSetting::FromJson(JsonMember(m_root, "AudioLightInfo"));
  return m_audioLightInfo;
}

void CBasicProfiledata::SetAudioLightInfo(const AudioLightSetting& setting) {
  m_audioLightInfo = setting;
  SectionForWrite("AudioLightInfo") = setting.ToJson();
}

std::vector<LightSetting> CBasicProfiledata::GetLightList() {
  const Json::Value& list = JsonMember(m_root, "LightList");
  m_lightList.clear();
  if (list.isArray()) {
    m_lightList.reserve(list.size());
    for (const Json::Value& element : list) {
      m_lightList.push_back(LightSetting::FromLightListEntry(element));
    }
  }
  return m_lightList;
}

std::vector<LedEffectStep> CBasicProfiledata::GetLedEffectList() {
  m_ledEffects.clear();
  if (m_lightConfig.isNull()) return m_ledEffects;

  // Modes below the built-in count have no effect file. Example: with 5 built-in modes, mode 7
  // gives entry 2, the third element of this device's light-config list, whose "Guid" names the
  // effect file.
  const int32_t entry = static_cast<int32_t>(m_lightInfo.mode) - m_builtinModeCount;
  if (entry < 0) return m_ledEffects;
  const Json::Value& lights = JsonElement(JsonMember(m_lightConfig, "LightInfo"), m_deviceIndex);
  const std::string guid = JsonString(JsonMember(JsonElement(lights, entry), "Guid"));
  if (guid.empty()) return m_ledEffects;
  m_ledEffects = ReadLightEffectFile(m_lightConfigFolder, guid).steps;
  return m_ledEffects;
}

std::vector<KeyAssignmentRecord> CBasicProfiledata::GetKeyList() {
  m_keyList = ReadKeyList(m_root);
  return m_keyList;
}

// Changes only m_root; nothing reaches the file until Save.
void CBasicProfiledata::SetKeyList(const std::vector<KeyAssignmentRecord>& keys) {
  m_keyList = keys;
  WriteKeyList(m_root, keys);
}

std::vector<KeyAssignmentRecord> CBasicProfiledata::GetOtherKeyList() {
  m_otherKeyList = ReadKeyList(m_other);
  return m_otherKeyList;
}

void CBasicProfiledata::SetOtherKeyList(const std::vector<KeyAssignmentRecord>& keys) {
  m_otherKeyList = keys;
  WriteKeyList(m_other, keys);
}

}  // namespace korvalen
