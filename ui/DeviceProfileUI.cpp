/*
 * Implements the profile panel. It is a horizontal layout that finds its combo, name edit and
 * eight function tabs by skin name, caches them on first use, and mirrors the profile list of
 * m_store in the combo. InitProfiles opens the store in the folder SetFolders gave, refills the
 * combo and selects the store's recorded profile. Each operation first sets m_lastResult to the
 * panel's own refusal, then to the store's answer, and changes combo items only after the store
 * reports success. Messages go through the injected function when one is set, otherwise through
 * the message box of the panel's window.
 */
#include "ui/DeviceProfileUI.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "common/DebugLog.h"
#include "profile/ProfileNaming.h"
#include "ui/MsgWnd.h"
#include "uilib/controls/UICombo.h"
#include "uilib/controls/UIEdit.h"
#include "uilib/controls/UIListLabelElement.h"
#include "uilib/controls/UIOption.h"
#include "uilib/core/UIControlFactory.h"
#include "uilib/core/UIManager.h"
#include "uilib/core/UIString.h"
#include "uilib/core/UIWindow.h"

namespace korvalen {

using namespace DuiLib;

namespace {

// These are the skin names of the sub-controls. FindSubControl looks them up, so a control renamed
// in the layout makes the matching getter return null.
constexpr const char* kComboName = "device_profile_combo";
constexpr const char* kNameEditName = "device_profile_name_edit";
constexpr const char* kMenuLayoutName = "profile_menu_layout";

// Indexes the result of VisibleTabsFor in page order, from kDeng = 0 to kVirtual = 7. It must keep
// the order of kTabNames.
enum Tab { kDeng, kKey, kMacro, kSystem, kCursor, kVoice, kMagic, kVirtual };

}  // namespace

// The entry at index i is the tab of page i + 1.
const std::array<const char*, CDeviceProfileUI::kTabCount> CDeviceProfileUI::kTabNames = {
    "deng_Op_tab",   "key_Op_tab",        "macro_Op_tab", "system_Op_tab",
    "cursor_Op_tab", "6533_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab"};

// Lets a layout that names class "CDeviceProfileUI" build this panel through the control factory.
void RegisterProfilePanelClass() {
  CControlFactory::GetInstance()->RegistControl("CDeviceProfileUI",
                                                [] { return new CDeviceProfileUI; });
}

CDeviceProfileUI::CDeviceProfileUI() = default;

std::string CDeviceProfileUI::GetClass() const {
  return "DeviceProfileUI";
}

void* CDeviceProfileUI::GetInterface(std::string_view name) {
  // The IDeviceProfilePanel cast below goes to the second base, so its pointer can differ from
  // this one under multiple inheritance.
  if (EqualsNoCase(name, "DeviceProfile")) return static_cast<CDeviceProfileUI*>(this);
  if (EqualsNoCase(name, kDeviceProfilePanelInterface))
    return static_cast<IDeviceProfilePanel*>(this);
  return CHorizontalLayoutUI::GetInterface(name);
}

void CDeviceProfileUI::SetAttribute(std::string_view name, std::string_view value) {
  if (EqualsNoCase(name, "devicetype")) {
    // atoi gives 0 for text that is no number, and 0 counts as "not given", so EffectiveDeviceType
    // then asks the enclosing page.
    m_deviceType = std::atoi(std::string(value).c_str());
    return;
  }
  CHorizontalLayoutUI::SetAttribute(name, value);
}

void CDeviceProfileUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
  CHorizontalLayoutUI::SetManager(manager, parent, init);
  // Looking up every tab once, right after joining the window, gives each tab its per-panel group
  // suffix now rather than at first use.
  for (int i = 0; i < kTabCount; ++i) Tab(i);
}

void CDeviceProfileUI::SetFolders(const std::string& userFolder, const std::string& profilePath) {
  m_store.SetFolder(userFolder);
  // An empty profilePath keeps the path recorded before.
  if (!profilePath.empty()) m_profilePath = profilePath;
}

// ---- Controls ----------------------------------------------------------------------------------

CComboUI* CDeviceProfileUI::Combo() {
  // Only a successful lookup is cached; a failed one leaves null, so the next call searches again.
  if (!m_combo) {
    CControlUI* c = FindSubControl(kComboName);
    m_combo = c ? static_cast<CComboUI*>(c->GetInterface("Combo")) : nullptr;
  }
  return m_combo;
}

CEditUI* CDeviceProfileUI::NameEdit() {
  if (!m_nameEdit) {
    CControlUI* c = FindSubControl(kNameEditName);
    m_nameEdit = c ? static_cast<CEditUI*>(c->GetInterface("Edit")) : nullptr;
  }
  return m_nameEdit;
}

COptionUI* CDeviceProfileUI::Tab(int index) {
  if (index < 0 || index >= kTabCount) return nullptr;
  // This is a reference into m_tabs, so the assignment below fills the cache slot itself.
  COptionUI*& cached = m_tabs[static_cast<size_t>(index)];
  if (!cached) {
    CControlUI* c = FindSubControl(kTabNames[static_cast<size_t>(index)]);
    cached = c ? static_cast<COptionUI*>(c->GetInterface("Option")) : nullptr;
    // Every device page has these tabs in one window; a group of its own keeps a click on one
    // page's tab from unchecking the tabs of the other pages.
    if (cached && !cached->GetGroup().empty()) {
      char suffix[32];
      // The suffix is "_" plus this panel's address, so a group "tabs" becomes "tabs_" followed by
      // the address. The find check keeps the suffix from being added to a group that already
      // carries it.
      std::snprintf(suffix, sizeof suffix, "_%p", static_cast<void*>(this));
      if (cached->GetGroup().find(suffix) == std::string::npos)
        cached->SetGroup(cached->GetGroup() + suffix);
    }
  }
  return cached;
}

std::string CDeviceProfileUI::GetNameEditText() {
  CEditUI* edit = NameEdit();
  // A missing edit reads as "".
  std::string text = edit ? std::string(edit->GetText()) : std::string();
  if (text.find('&') != std::string::npos) {
    ShowMessage("message_text_5_3");
    return {};
  }
  return text;
}

void CDeviceProfileUI::SetNameEdit(const std::string& text) {
  if (CEditUI* edit = NameEdit()) edit->SetText(text);
}

void CDeviceProfileUI::ShowProfileMenu(bool show) {
  CControlUI* menu = FindSubControl(kMenuLayoutName);
  // Returning when the menu is already in the wanted state keeps the row height from being added
  // or removed twice.
  if (!menu || menu->IsOwnVisible() == show) return;
  menu->SetVisible(show);
  // The buttons are a row of their own: the panel grows by it and the page below moves down.
  const int row = menu->GetDesignHeight();
  // With a panel design height of 40 and a menu row of 30, showing sets 70. std::max keeps the
  // height from going below 0 when hiding.
  SetFixedHeight(std::max(0, GetDesignHeight() + (show ? row : -row)));
}

bool CDeviceProfileUI::IsProfileMenuVisible() {
  CControlUI* menu = FindSubControl(kMenuLayoutName);
  return menu && menu->IsOwnVisible();
}

void CDeviceProfileUI::SelectTab(int page) {
  // The page is 1-based: page 3 checks index 2. Out-of-range pages leave every tab as it is.
  if (page < 1 || page > kTabCount) return;
  for (int i = 0; i < kTabCount; ++i)
    if (COptionUI* tab = Tab(i)) tab->Selected(i == page - 1, false);
}

// The device type codes of the family table (device/DeviceType.h). The tabs of each family are
// chosen here rather than in that table: ui reaches devices only through device/panel, and a panel
// also stands without a device (layout attribute "devicetype").
std::array<bool, CDeviceProfileUI::kTabCount> CDeviceProfileUI::VisibleTabsFor(int deviceType,
                                                                               bool* known) {
  std::array<bool, kTabCount> visible{};
  bool isKnown = true;
  switch (deviceType) {
    case 1:
    case 9:  // keyboard, on its cable or through its receiver
      visible[kDeng] = visible[kKey] = visible[kMacro] = visible[kSystem] = true;
      break;
    case 2:
    case 6:  // mouse
      visible[kDeng] = visible[kKey] = visible[kMacro] = visible[kSystem] = visible[kCursor] = true;
      break;
    case 3:  // mouse pad: lighting only
      visible[kDeng] = true;
      break;
    case 7:  // headset
      visible[kDeng] = visible[kVoice] = visible[kMagic] = visible[kVirtual] = true;
      break;
    // Unknown types, 0 included, leave known false, so ApplyTabVisibility leaves the layout's own
    // visibility alone.
    default:
      isKnown = false;
      break;
  }
  if (known) *known = isKnown;
  return visible;
}

int CDeviceProfileUI::EffectiveDeviceType() const {
  // A type set explicitly, by attribute or SetDeviceType, wins over the page's type.
  if (m_deviceType != 0) return m_deviceType;
  // The walk stops at the nearest ancestor that answers the device page interface and takes that
  // page's type even when it is 0. Without such an ancestor the type is 0, which VisibleTabsFor
  // treats as unknown.
  for (CControlUI* p = GetParent(); p; p = p->GetParent()) {
    if (auto* page = static_cast<IDevicePage*>(p->GetInterface(kDevicePageInterface)))
      return page->PageDeviceType();
  }
  return 0;
}

void CDeviceProfileUI::ApplyTabVisibility() {
  bool known = false;
  std::array<bool, kTabCount> visible = VisibleTabsFor(EffectiveDeviceType(), &known);
  for (int i = 0; i < kTabCount; ++i) {
    COptionUI* tab = Tab(i);
    // For an unknown type no tab is touched, because visible would hide all eight.
    if (tab && known) tab->SetVisible(visible[static_cast<size_t>(i)]);
  }
}

int CDeviceProfileUI::ShowMessage(const std::string& textId, int buttons) {
  // An injected function takes precedence, so no window is needed.
  if (m_message) return m_message(textId, buttons);
  HWND owner = nullptr;
  int dpi = 96;
  // Without a manager the box has no owner and uses 96 DPI.
  if (m_pManager) {
    if (CWindowWnd* window = m_pManager->GetPaintWindow()) owner = window->GetHWND();
    dpi = m_pManager->GetDPIObj()->GetDPI();
  }
  return ShowMessageBox(owner, "", textId, dpi, true, buttons);
}

// ---- Initialisation and selection -------------------------------------------------------------

bool CDeviceProfileUI::InitProfiles() {
  CComboUI* combo = Combo();
  if (!combo) {
    // The store is not opened when the combo is missing.
    DebugLog("配置面板缺少配置列表控件\n");
    return false;
  }
  ProfileResult opened = m_store.Open();
  // A failed Open leaves the combo as it was.
  if (!opened.ok()) return false;
  // Clearing first keeps a second InitProfiles from listing every profile twice.
  combo->RemoveAll();
  const CProfileList& list = m_store.List();
  for (int i = 0; i < list.Count(); ++i) AppendItem(list.NameAt(i));
  // opened.index is the profile the store recorded as selected.
  SelectProfile(opened.index);
  ApplyTabVisibility();
  return true;
}

void CDeviceProfileUI::AppendItem(const std::string& name) {
  // Callers reach this only once a combo exists. InitProfiles and AddProfile check for it, and
  // CopyProfile and ImportProfile need a selection, which needs the combo.
  auto* item = new CListLabelElementUI;
  item->SetText(name);
  item->SetToolTip(name);
  item->SetFixedHeight(kItemHeight);
  Combo()->Add(item);
}

bool CDeviceProfileUI::SelectProfile(int index) {
  CComboUI* combo = Combo();
  // The range is checked against the combo, which has to match the store's list for the IdAt and
  // FilePathOf calls below.
  if (!combo || index < 0 || index >= combo->GetCount()) return false;
  combo->SelectItem(index, true, false);
  SetNameEdit(combo->GetItemAt(index)->GetText());
  // When the store refuses, the combo and edit already show the new item, while m_currentId and
  // m_profilePath keep the previous profile.
  if (!m_store.Select(index).ok()) return false;
  m_currentId = m_store.List().IdAt(index);
  m_profilePath = m_store.FilePathOf(m_currentId);
  return true;
}

bool CDeviceProfileUI::PickProfile(int index) {
  CComboUI* combo = Combo();
  if (!combo || index < 0 || index >= combo->GetCount()) return false;
  combo->SelectItem(index, false, false);
  return true;
}

int CDeviceProfileUI::GetSelectedIndex() const {
  // Combo() fills its cache lazily, hence the const_cast.
  auto* self = const_cast<CDeviceProfileUI*>(this);
  CComboUI* combo = self->Combo();
  return combo ? combo->GetCurSel() : -1;
}

int CDeviceProfileUI::GetProfileCount() const {
  auto* self = const_cast<CDeviceProfileUI*>(this);
  CComboUI* combo = self->Combo();
  // This counts combo items, not store entries; the two agree while the combo mirrors the list.
  return combo ? combo->GetCount() : 0;
}

std::string CDeviceProfileUI::GetProfileName(int index) const {
  // The index is passed unchecked, so out-of-range handling is left to the list's NameAt.
  return m_store.List().NameAt(index);
}

std::string CDeviceProfileUI::GetProfileId(int index) const {
  const CProfileList& list = m_store.List();
  return index >= 0 && index < list.Count() ? list.IdAt(index) : std::string();
}

std::string CDeviceProfileUI::GetProfileFilePath(int index) const {
  return m_store.FilePathAt(index);
}

// ---- Operations --------------------------------------------------------------------------------

void CDeviceProfileUI::ShowFailure(const ProfileResult& result) {
  switch (result.error) {
    case ProfileError::LimitReached:
      ShowMessage("message_text_32");
      break;
    case ProfileError::WriteFailed:
      ShowMessage(kNotSavedText);
      break;
    case ProfileError::NoDefaults:
      ShowMessage(kNoDefaultsText);
      break;
    // Other errors, such as NoSuchProfile or LastProfile, show no message.
    default:
      break;
  }
}

bool CDeviceProfileUI::TakeAdded(const ProfileResult& result) {
  m_lastResult = result;
  if (!result.ok()) {
    ShowFailure(result);
    return false;
  }
  // The item is appended, so combo and list indices match only while the store adds at the end of
  // its list.
  AppendItem(m_store.List().NameAt(result.index));
  m_profilePath = m_store.FilePathAt(result.index);
  return true;
}

bool CDeviceProfileUI::AddProfile() {
  // This preset is what LastResult reports when there is no combo; TakeAdded overwrites it
  // otherwise.
  m_lastResult = {ProfileError::NoFolder};
  if (!Combo()) return false;
  ProfileResult added = m_store.Add();
  if (!TakeAdded(added)) return false;
  // Selecting the new profile records it in the store and updates m_currentId and the edit.
  SelectProfile(added.index);
  return true;
}

bool CDeviceProfileUI::CopyProfile() {
  m_lastResult = {ProfileError::NoSuchProfile};
  int selected = GetSelectedIndex();
  if (selected < 0) return false;
  // The copy is appended but not selected; the selection stays on the original.
  return TakeAdded(m_store.Copy(selected));
}

bool CDeviceProfileUI::DeleteProfile() {
  int selected = GetSelectedIndex();
  // Without a selection the preset is NoSuchProfile. Otherwise it is LastProfile, which stays when
  // the only profile is to be deleted.
  m_lastResult = {selected < 0 ? ProfileError::NoSuchProfile : ProfileError::LastProfile};
  if (selected < 0 || GetProfileCount() <= 1) return false;
  ProfileResult deleted = m_store.Delete(selected);
  m_lastResult = deleted;
  if (!deleted.ok()) {
    ShowFailure(deleted);
    return false;
  }
  // The item is removed before selecting, so combo indices match the store's shortened list.
  // deleted.index is the store's choice of profile to select.
  Combo()->RemoveAt(selected);
  SelectProfile(deleted.index);
  return true;
}

int CDeviceProfileUI::RenameProfile(const std::string& name) {
  int selected = GetSelectedIndex();
  m_lastResult = {ProfileError::NoSuchProfile};
  // No selection gives the same code as a taken name; LastResult keeps NoSuchProfile to tell the
  // two apart.
  if (selected < 0) return kRenameTaken;
  ProfileResult renamed = m_store.Rename(selected, name);
  m_lastResult = renamed;
  switch (renamed.error) {
    case ProfileError::None:
      break;
    case ProfileError::NameBlank:
      return kRenameBlank;
    case ProfileError::WriteFailed:
      return kRenameNotSaved;
    // Any other error, for example a duplicate name, counts as taken.
    default:
      return kRenameTaken;
  }
  // Combo item, tooltip and edit change only after the store accepted and saved the new name.
  CControlUI* item = Combo()->GetItemAt(selected);
  item->SetText(name);
  item->SetToolTip(name);
  SetNameEdit(name);
  Combo()->Invalidate();
  return kRenameOk;
}

bool CDeviceProfileUI::RenameFromEdit() {
  int selected = GetSelectedIndex();
  if (selected < 0) return false;
  CEditUI* edit = NameEdit();
  // The raw text is needed because GetNameEditText gives "" both for an empty edit and for a
  // refused "&".
  std::string raw = edit ? std::string(edit->GetText()) : std::string();
  std::string name = GetNameEditText();
  int result = kRenameOk;
  if (name.empty()) {
    // A text with "&" was refused by GetNameEditText already; one message is enough.
    if (raw.find('&') == std::string::npos) ShowMessage("message_text_5_1");
    // -1 is no rename code, so the method returns false.
    result = -1;
  } else {
    result = RenameProfile(name);
    if (result == kRenameTaken) ShowMessage("message_text_5");
    if (result == kRenameBlank) ShowMessage("message_text_25");
    if (result == kRenameNotSaved) ShowMessage(kNotSavedText);
  }
  // Whatever happened, the edit shows the selected profile's name again.
  std::string current = Combo()->GetItemAt(selected)->GetText();
  SetNameEdit(current);
  Combo()->Invalidate();
  return result == kRenameOk;
}

bool CDeviceProfileUI::ImportProfile(const std::string& path) {
  m_lastResult = {ProfileError::NoSuchProfile};
  // Import is refused while no profile is selected, even though Import takes no index.
  if (GetSelectedIndex() < 0) return false;
  ProfileResult imported = m_store.Import(path);
  m_lastResult = imported;
  // A file that is no profile was only logged: the user chose it and sees that nothing came.
  if (imported.error == ProfileError::NotAProfile) return false;
  // The imported profile is appended like a copy and not selected.
  return TakeAdded(imported);
}

bool CDeviceProfileUI::ExportProfile(const std::string& path) {
  int selected = GetSelectedIndex();
  m_lastResult = {ProfileError::NoSuchProfile};
  // An empty path is refused without a message.
  if (selected < 0 || path.empty()) return false;
  ProfileResult exported = m_store.Export(selected, path);
  m_lastResult = exported;
  // Only a failed write is reported; other refusals stay silent.
  if (exported.error == ProfileError::WriteFailed) ShowMessage(kExportFailedText);
  return exported.ok();
}

bool CDeviceProfileUI::ResetProfile(const std::string& defaultPath) {
  int selected = GetSelectedIndex();
  m_lastResult = {ProfileError::NoSuchProfile};
  if (selected < 0) return false;
  ProfileResult reset = m_store.Reset(selected, defaultPath);
  m_lastResult = reset;
  // On success the error is None and ShowFailure shows nothing. The combo is unchanged because the
  // reset keeps the profile's name.
  ShowFailure(reset);
  return reset.ok();
}

}  // namespace korvalen
