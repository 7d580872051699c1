#pragma once
// The profile panel of a device page: the device's profile list in a combo box, the rename field,
// the profile operations (add, delete, copy, rename, import, export, reset) and the function tabs
// of the page, which it shows or hides by device type.
//
// On disk a device keeps, in its user folder, "ProfileList.ini" (a JSON document, despite its
// name: {"profilelist": [{"profilename", "profileUUID", "profileislink", "profilelinkmame"}],
// "profileselect": index}) and one file per profile named profileUUID + ".Json". Every list
// change re-reads the list, changes it and writes it back whole; the combo mirrors it.

#include <json/json.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "device/panel/DeviceProfilePanel.h"
#include "uilib/controls/UIHorizontalLayout.h"

namespace DuiLib {
class CComboUI;
class CEditUI;
class COptionUI;
}  // namespace DuiLib

namespace korvalen {

class CDeviceProfileUI : public DuiLib::CHorizontalLayoutUI, public IDeviceProfilePanel {
 public:
  static constexpr int kMaxProfiles = 50;
  // Imported files are profile documents of a few hundred kilobytes at most.
  static constexpr uintmax_t kMaxImportBytes = 4u * 1024u * 1024u;
  static constexpr int kItemHeight = 30;
  static constexpr const char* kListFileName = "ProfileList.ini";
  static constexpr const char* kProfileExtension = ".Json";
  static constexpr int kTabCount = 8;
  // Function tabs in page order (page = index + 1).
  static const std::array<const char*, kTabCount> kTabNames;

  // Shows a message of the language file: text id, buttons (0 confirm, 1 confirm and cancel);
  // returns 1 when confirmed.
  using MessageFunction = std::function<int(const std::string& textId, int buttons)>;
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  CDeviceProfileUI();

  // UI library identity: class "DeviceProfileUI", interface "DeviceProfile".
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;
  // "devicetype": the device type the tabs are chosen for.
  void SetAttribute(std::string_view name, std::string_view value) override;
  // Joining a window also gives the tabs a group of this panel's own (see Tab).
  void SetManager(DuiLib::CPaintManagerUI* manager, DuiLib::CControlUI* parent,
                  bool init = true) override;

  // Device type (1 keyboard, 2 mouse, 3 mouse pad, 7 headset; 9 and 6, the receiver types, count
  // as keyboard and mouse). When none was given, InitProfiles takes the type of the device page
  // the panel sits in.
  void SetDeviceType(int type) override { m_deviceType = type; }
  int GetDeviceType() const { return m_deviceType; }

  // The device's user folder (a "/" is added when missing) and the profile path last handled.
  void SetFolders(const std::string& userFolder, const std::string& profilePath) override;
  const std::string& GetFolder() const { return m_folder; }
  const std::string& GetProfilePath() const { return m_profilePath; }

  // Reads the list (creating the folder, the list and "profile1" when there is none), fills the
  // combo, selects the recorded profile and shows the tabs of the device type.
  bool InitProfiles() override;

  // Selects the combo item without a selection notification, shows its name in the name edit
  // and records the selection in the list. False for an index outside the list.
  bool SelectProfile(int index);
  int GetSelectedIndex() const;
  int GetProfileCount() const;
  std::string GetProfileName(int index) const;
  // User folder + identifier + ".Json"; empty for an index outside the list.
  std::string GetProfileFilePath(int index) const;
  const std::string& GetCurrentProfileId() const override { return m_currentId; }

  // The profile operations. Each returns whether it changed anything.
  // Add selects the new profile (list and combo agree), so the caller switches the device to it.
  bool AddProfile();
  // Selects the profile before the deleted one (the new first when the first was deleted).
  bool DeleteProfile();
  bool CopyProfile();
  // 1 renamed, 0 another profile has the name, 2 blank. Does not show a message.
  int RenameProfile(const std::string& name);
  // The rename action of the save button: checks the edit's text, shows the refusal messages,
  // renames, and puts the selected name back into the edit.
  bool RenameFromEdit();
  bool ImportProfile(const std::string& path);
  bool ExportProfile(const std::string& path);
  // Replaces the selected profile by the default profile, keeping its name, its identifier and
  // the user's custom equaliser presets.
  bool ResetProfile(const std::string& defaultPath);

  // The edit's text; a text containing "&" shows "message_text_5_3" and gives "".
  std::string GetNameEditText();
  void SetNameEdit(const std::string& text);
  void ShowProfileMenu(bool show);
  bool IsProfileMenuVisible();
  // Checks the tab of `page` (1..8) and unchecks the others, without notifications.
  void SelectTab(int page);

  // Which of the eight tabs a device type shows, in page order. Unknown types keep the layout's
  // choice (all false in the result, and `known` false).
  static std::array<bool, kTabCount> VisibleTabsFor(int deviceType, bool* known = nullptr);

  // Injection points: the message box and the clock the identifiers are made from.
  void SetMessageFunction(MessageFunction message) { m_message = std::move(message); }
  void SetClock(Clock clock) { m_clock = std::move(clock); }
  int ShowMessage(const std::string& textId, int buttons = 0);

 private:
  DuiLib::CComboUI* Combo();
  DuiLib::CEditUI* NameEdit();
  DuiLib::COptionUI* Tab(int index);
  std::string ListPath() const;
  std::string FilePathOf(const std::string& id) const;
  // The list on disk when it matches the combo, else the last list this panel wrote.
  Json::Value ReadList();
  bool WriteList(const Json::Value& list);
  std::vector<std::string> ItemNames();
  std::string NewProfileId(const Json::Value& list) const;
  void AppendItem(const std::string& name);
  static Json::Value MakeEntry(const std::string& name, const std::string& id);
  // Writes {"profilename", "profileUUID"} into the profile file, keeping everything else of a
  // readable file.
  bool WriteNameAndId(const std::string& path, const Json::Value& base, const std::string& name,
                      const std::string& id);
  // Common start of add, copy and import: false (and the message) at the profile limit.
  bool CheckRoomForOneMore();
  // Appends a new profile with `document` as its file; returns its index or -1.
  int AppendProfile(const std::string& name, Json::Value document);
  void ApplyTabVisibility();
  int EffectiveDeviceType() const;

  int m_deviceType = 0;
  std::string m_folder;
  std::string m_profilePath;
  std::string m_currentId;
  Json::Value m_list;
  MessageFunction m_message;
  Clock m_clock;
  DuiLib::CComboUI* m_combo = nullptr;
  DuiLib::CEditUI* m_nameEdit = nullptr;
  std::array<DuiLib::COptionUI*, kTabCount> m_tabs{};
};

// A profile identifier is safe as a file name: letters, digits, "_" and "-" only.
bool IsValidProfileId(const std::string& id);

void RegisterProfilePanelClass();

}  // namespace korvalen
