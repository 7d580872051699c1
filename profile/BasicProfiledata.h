#pragma once
// The profile document of one device: the device's section of the current profile file, read
// and written as typed records, plus the light configuration list and the light effect files.
//
// A profile file is {"profilename", "profileUUID", "Device": [section, ...]}; this object works
// on element m_deviceIndex of "Device". Setters change the in-memory section only; nothing
// reaches the disk until Save, SaveSection, SaveOther or WriteDocument.

#include <json/json.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "profile/AudioLightSetting.h"
#include "profile/KeyAssignmentRecord.h"
#include "profile/LedEffectStep.h"
#include "profile/LightSetting.h"
#include "profile/ProfilePaths.h"

namespace korvalen {

class CBasicProfiledata {
 public:
  // Indices that grow arrays in the document (device index, colour groups, custom equaliser
  // curves) are limited so that a damaged file cannot make the program allocate without bound.
  static constexpr int32_t kMaxListIndex = 255;

  CBasicProfiledata() = default;
  virtual ~CBasicProfiledata() = default;

  // The four writing operations. Each returns true when the document is on disk; on failure
  // the old file is left as it was. A file that cannot be parsed is kept aside as
  // "<name>.corrupt" before anything is written over it.
  virtual bool Save();
  // Re-reads the file so that everything outside element m_deviceIndex of "Device" survives,
  // replaces that element and writes the file.
  virtual bool SaveSection(const Json::Value& section, const std::string& path);
  virtual bool SaveOther(const std::string& path);
  virtual bool WriteDocument(const Json::Value& document, const std::string& path);

  void SetProfilePath(const std::string& path);  // an empty path is ignored
  const std::string& GetProfilePath() const { return m_path; }
  void SetDefaultProfilePath(const std::string& path);  // an empty path is ignored
  const std::string& GetDefaultProfilePath() const { return m_defaultPath; }
  void SetLightConfigPath(const std::string& path) { m_lightConfigPath = path; }
  const std::string& GetLightConfigPath() const { return m_lightConfigPath; }
  // 0..kMaxListIndex; other values are ignored.
  void SetDeviceIndex(int32_t index);
  int32_t GetDeviceIndex() const { return m_deviceIndex; }

  // Number of built-in lighting modes of the device: user light k is lighting mode
  // count + k (0 by default, so the user light index equals the mode).
  void SetBuiltinModeCount(int32_t count);

  // Reads the device section of the file into m_root. A file without one (missing, new,
  // imported or unparsable) is completed from the default profile and written back, keeping
  // its other members; when the default profile has no section either, nothing is written and
  // every section reads its defaults.
  Json::Value LoadDocument(const std::string& path);
  // The same into m_other, to rewrite another profile without switching to it.
  Json::Value LoadOtherDocument(const std::string& path);
  const Json::Value& GetRoot() const { return m_root; }
  const Json::Value& GetOther() const { return m_other; }

  // Reads the light configuration list; user light effect files are looked up beside it.
  Json::Value LoadLightConfig(const std::string& path);

  LightSetting GetLightInfo();
  void SetLightInfo(const LightSetting& setting);
  AudioLightSetting GetAudioLightInfo();
  void SetAudioLightInfo(const AudioLightSetting& setting);
  std::vector<LightSetting> GetLightList();
  // Steps of the selected user light's effect file; empty without a configuration list, for a
  // built-in mode, or when the file is missing.
  std::vector<LedEffectStep> GetLedEffectList();

  std::vector<KeyAssignmentRecord> GetKeyList();
  // Writes only "Assignment" of each element; "DefaultAssignment" comes from the default
  // profile.
  void SetKeyList(const std::vector<KeyAssignmentRecord>& keys);
  std::vector<KeyAssignmentRecord> GetOtherKeyList();
  void SetOtherKeyList(const std::vector<KeyAssignmentRecord>& keys);

 protected:
  // Member `key` of m_root for writing (m_root becomes an object when it is not one).
  Json::Value& SectionForWrite(const char* key);

  std::string m_path;
  std::string m_defaultPath;
  LightSetting m_lightInfo;
  LightSetting m_defaultLightInfo;
  AudioLightSetting m_audioLightInfo;
  std::vector<LightSetting> m_lightList;
  Json::Value m_root;
  Json::Value m_other;
  std::string m_lightConfigPath;
  std::vector<LedEffectStep> m_ledEffects;
  Json::Value m_lightConfig;
  std::vector<KeyAssignmentRecord> m_keyList;
  std::vector<KeyAssignmentRecord> m_otherKeyList;
  int32_t m_deviceIndex = 0;

 private:
  Json::Value LoadSection(const std::string& path);

  // Folder of the last loaded light configuration list, ending with "/".
  std::string m_lightConfigFolder;
  int32_t m_builtinModeCount = 0;
};

}  // namespace korvalen
