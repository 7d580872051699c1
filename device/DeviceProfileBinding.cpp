/*
 * Derives a kind's profile file paths from its kind name, current profile id and lighting file
 * stem, and drives the profile document through them. Load runs CanLoad, then Prepare sets the
 * document's three paths, then LoadPrepared reads from the profile path just set. The current
 * profile id comes from BindPanel or SetCurrentProfileId; while it is empty, CanLoad refuses and
 * nothing is loaded.
 */
#include "device/DeviceProfileBinding.h"

#include "common/DataFolders.h"
#include "common/DebugLog.h"
#include "device/panel/DeviceProfilePanel.h"
#include "profile/BasicProfiledata.h"
#include "profile/ProfilePaths.h"

namespace korvalen {

std::string CDeviceProfileBinding::DefaultDataFolder() const {
  return korvalen::DefaultDataFolder();
}

std::string CDeviceProfileBinding::DefaultProfilePath() const {
  return DefaultProfilePathOf(m_kindName);
}

std::string CDeviceProfileBinding::UserDataFolder() const {
  return KindDataFolder(m_kindName);
}

std::string CDeviceProfileBinding::CurrentProfilePath() const {
  return ProfileFilePath(UserDataFolder(), m_currentProfileId);
}

std::string CDeviceProfileBinding::LightingFilePath() const {
  // The user folder ends with "/", so a stem "light" gives "<folder>light.config".
  return UserDataFolder() + m_lightingFileStem + ".config";
}

void CDeviceProfileBinding::Prepare() {
  if (!m_document) return;
  m_document->SetDefaultProfilePath(DefaultProfilePath());
  m_document->SetProfilePath(CurrentProfilePath());
  m_document->SetLightConfigPath(LightingFilePath());
}

bool CDeviceProfileBinding::CanLoad() const {
  if (!m_document) return false;
  if (m_currentProfileId.empty()) {
    DebugLog("没有当前配置，不加载");
    return false;
  }
  return true;
}

bool CDeviceProfileBinding::IsLoaded() const {
  // True as soon as the document has a profile path, which Prepare sets before any read.
  return m_document && !m_document->GetProfilePath().empty();
}

void CDeviceProfileBinding::LoadPrepared() {
  if (m_document) m_document->LoadDocument(m_document->GetProfilePath());
}

bool CDeviceProfileBinding::Load() {
  if (!CanLoad()) return false;
  Prepare();
  LoadPrepared();
  return true;
}

bool CDeviceProfileBinding::Save() {
  if (!m_document) return false;
  if (m_document->Save()) return true;
  DebugLog("保存配置失败 %s", m_document->GetProfilePath().c_str());
  return false;
}

std::string CDeviceProfileBinding::ProfileName() const {
  return m_document ? m_document->GetProfilePath() : std::string();
}

void CDeviceProfileBinding::BindPanel(IDeviceProfilePanel* panel, int deviceType) {
  if (!panel) return;
  panel->SetDeviceType(deviceType);
  // The second folder is left empty.
  panel->SetFolders(UserDataFolder(), "");
  panel->InitProfiles();
  m_panel = panel;
  // Read after InitProfiles, so the panel's list and selection are already loaded.
  m_currentProfileId = panel->GetCurrentProfileId();
}

}  // namespace korvalen
