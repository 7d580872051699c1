#pragma once
// What ties a device object to its profiles: the device's profile document, the kind whose
// folders hold its files, the profile the device works on ("profileUUID") and the page's
// profile panel that names it. Preparing points the document at the current profile's files;
// loading and saving go through the document.

#include <string>

namespace korvalen {

class CBasicProfiledata;
class IDeviceProfilePanel;

class CDeviceProfileBinding {
 public:
  // The profile document of the device; without one every operation keeps its neutral result.
  void SetDocument(CBasicProfiledata* document) { m_document = document; }
  CBasicProfiledata* Document() const { return m_document; }
  void SetKindName(const std::string& name) { m_kindName = name; }
  const std::string& KindName() const { return m_kindName; }
  void SetLightingFileStem(const std::string& stem) { m_lightingFileStem = stem; }
  const std::string& LightingFileStem() const { return m_lightingFileStem; }
  void SetCurrentProfileId(const std::string& id) { m_currentProfileId = id; }
  const std::string& CurrentProfileId() const { return m_currentProfileId; }
  void SetPanel(IDeviceProfilePanel* panel) { m_panel = panel; }
  IDeviceProfilePanel* Panel() const { return m_panel; }

  // Folders of the kind (each ends with "/"); the user folder is created when missing.
  std::string DefaultDataFolder() const;
  std::string DefaultProfilePath() const;
  std::string UserDataFolder() const;
  // The current profile's file in the user folder, and the lighting file beside it.
  std::string CurrentProfilePath() const;
  std::string LightingFilePath() const;

  // Points the document at the default profile, the current profile and the lighting file.
  void Prepare();
  // Whether Load may run: a document, and a current profile (logged when missing: loading then
  // would make a nameless file).
  bool CanLoad() const;
  // A profile file has been loaded into the document, so changes can be saved to it.
  bool IsLoaded() const;
  // Reads the document from the profile path Prepare set.
  void LoadPrepared();
  // CanLoad, Prepare, LoadPrepared; false when it could not run.
  bool Load();
  // Writes the document; a failure is logged with the path. False without a document.
  bool Save();
  // The document's profile path; empty without a document.
  std::string ProfileName() const;

  // Makes `panel` the device's profile panel: tells it the device type and the user folder,
  // has it read its list, and takes its selected profile as the current one.
  void BindPanel(IDeviceProfilePanel* panel, int deviceType);

 private:
  CBasicProfiledata* m_document = nullptr;
  IDeviceProfilePanel* m_panel = nullptr;
  std::string m_kindName;
  std::string m_lightingFileStem;
  std::string m_currentProfileId;
};

}  // namespace korvalen
