#pragma once
// The profile panel of a device page: the device's profile list in a combo box, the rename field,
// the buttons of the profile operations and the function tabs of the page, which it shows or
// hides by device type. The files and the operations on them belong to the device's profile
// store (profile/ProfileStore.h); the combo mirrors its list, and the panel tells the user with
// the message box what the store refused or could not write.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "device/panel/DeviceProfilePanel.h"
#include "profile/ProfileStore.h"
#include "uilib/controls/UIHorizontalLayout.h"

namespace DuiLib {
class CComboUI;
class CEditUI;
class COptionUI;
}  // namespace DuiLib

namespace korvalen {

class CDeviceProfileUI : public DuiLib::CHorizontalLayoutUI, public IDeviceProfilePanel {
 public:
  static constexpr int kMaxProfiles = CProfileStore::kMaxProfiles;
  static constexpr int kItemHeight = 30;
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
  const std::string& GetFolder() const { return m_store.Folder(); }
  const std::string& GetProfilePath() const { return m_profilePath; }

  // Reads the list (creating the folder, the list and "profile1" when there is none), fills the
  // combo, selects the recorded profile and shows the tabs of the device type.
  bool InitProfiles() override;

  // Selects the combo item without a selection notification, shows its name in the name edit
  // and records the selection in the list. False for an index outside the list.
  bool SelectProfile(int index);
  // Puts the combo on a profile as the user's choice would, without the notification and
  // without recording it: the profile switch that follows records it.
  bool PickProfile(int index);
  int GetSelectedIndex() const;
  int GetProfileCount() const;
  std::string GetProfileName(int index) const;
  // The identifier the list keeps for a profile; "" for an index outside the list.
  std::string GetProfileId(int index) const;
  // User folder + identifier + ".Json"; empty for an index outside the list.
  std::string GetProfileFilePath(int index) const;
  const std::string& GetCurrentProfileId() const override { return m_currentId; }

  // The profile operations. Each returns whether it changed anything, and shows the limit's
  // message and the message of a failed write itself.
  // Add selects the new profile (list and combo agree), so the caller switches the device to it.
  bool AddProfile();
  // Selects the profile before the deleted one (the new first when the first was deleted).
  bool DeleteProfile();
  bool CopyProfile();
  // 1 renamed, 0 another profile has the name, 2 blank, 3 not saved (the old name stays). Shows
  // no message.
  int RenameProfile(const std::string& name);
  // The rename action of the save button: checks the edit's text, shows the refusal messages,
  // renames, and puts the selected name back into the edit.
  bool RenameFromEdit();
  // A file that is no profile is refused without a message.
  bool ImportProfile(const std::string& path);
  bool ExportProfile(const std::string& path);
  // Replaces the selected profile by the default profile, keeping its name, its identifier and
  // the user's custom equaliser presets. Refused, with a message, when the default profile
  // cannot be read.
  bool ResetProfile(const std::string& defaultPath);
  // What the store answered to the last operation above (a refusal of the panel's own, such as
  // deleting the only profile, included), so callers without a message box can tell the cause.
  const ProfileResult& LastResult() const { return m_lastResult; }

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
  const MessageFunction& GetMessageFunction() const { return m_message; }
  void SetClock(Clock clock) { m_store.SetClock(std::move(clock)); }
  int ShowMessage(const std::string& textId, int buttons = 0);

  // What the panel shows for a failed write, an export that could not be written and a reset
  // without factory settings.
  static constexpr const char* kNotSavedText = "message_text_profile_not_saved";
  static constexpr const char* kExportFailedText = "message_text_export_failed";
  static constexpr const char* kNoDefaultsText = "message_text_reset_no_defaults";

 private:
  DuiLib::CComboUI* Combo();
  DuiLib::CEditUI* NameEdit();
  DuiLib::COptionUI* Tab(int index);
  void AppendItem(const std::string& name);
  // The combo item of a profile the store added; false (with the message) when it refused.
  bool TakeAdded(const ProfileResult& result);
  // The message for a refusal or failure of the store, if it has one.
  void ShowFailure(const ProfileResult& result);
  void ApplyTabVisibility();
  int EffectiveDeviceType() const;

  int m_deviceType = 0;
  CProfileStore m_store;
  std::string m_profilePath;
  std::string m_currentId;
  MessageFunction m_message;
  ProfileResult m_lastResult;
  DuiLib::CComboUI* m_combo = nullptr;
  DuiLib::CEditUI* m_nameEdit = nullptr;
  std::array<DuiLib::COptionUI*, kTabCount> m_tabs{};
};

void RegisterProfilePanelClass();

}  // namespace korvalen
