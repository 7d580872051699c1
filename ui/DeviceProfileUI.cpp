#include "ui/DeviceProfileUI.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <system_error>

#include "common/DebugLog.h"
#include "common/FileUtils.h"
#include "profile/ProfileFiles.h"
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
namespace fs = std::filesystem;

namespace {

constexpr const char* kComboName = "device_profile_combo";
constexpr const char* kNameEditName = "device_profile_name_edit";
constexpr const char* kMenuLayoutName = "profile_menu_layout";

const char* const kName = "profilename";
const char* const kId = "profileUUID";
const char* const kList = "profilelist";
const char* const kSelect = "profileselect";

enum Tab { kDeng, kKey, kMacro, kSystem, kCursor, kVoice, kMagic, kVirtual };

// The entry's text member, or "" when the entry or the member is not what it should be.
std::string StringMember(const Json::Value& object, const char* key) {
  if (!object.isObject()) return {};
  const Json::Value& v = object[key];
  return v.isString() ? v.asString() : std::string();
}

const Json::Value& ListEntries(const Json::Value& list) {
  static const Json::Value kEmpty(Json::arrayValue);
  if (!list.isObject() || !list[kList].isArray()) return kEmpty;
  return list[kList];
}

}  // namespace

const std::array<const char*, CDeviceProfileUI::kTabCount> CDeviceProfileUI::kTabNames = {
    "deng_Op_tab",   "key_Op_tab",        "macro_Op_tab", "system_Op_tab",
    "cursor_Op_tab", "6533_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab"};

bool IsValidProfileId(const std::string& id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id) {
    bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
              c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

void RegisterProfilePanelClass() {
  CControlFactory::GetInstance()->RegistControl("CDeviceProfileUI",
                                                [] { return new CDeviceProfileUI; });
}

CDeviceProfileUI::CDeviceProfileUI() : m_list(Json::nullValue) {}

std::string CDeviceProfileUI::GetClass() const {
  return "DeviceProfileUI";
}

void* CDeviceProfileUI::GetInterface(std::string_view name) {
  if (EqualsNoCase(name, "DeviceProfile")) return static_cast<CDeviceProfileUI*>(this);
  if (EqualsNoCase(name, kDeviceProfilePanelInterface))
    return static_cast<IDeviceProfilePanel*>(this);
  return CHorizontalLayoutUI::GetInterface(name);
}

void CDeviceProfileUI::SetAttribute(std::string_view name, std::string_view value) {
  if (EqualsNoCase(name, "devicetype")) {
    m_deviceType = std::atoi(std::string(value).c_str());
    return;
  }
  CHorizontalLayoutUI::SetAttribute(name, value);
}

void CDeviceProfileUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
  CHorizontalLayoutUI::SetManager(manager, parent, init);
  for (int i = 0; i < kTabCount; ++i) Tab(i);
}

void CDeviceProfileUI::SetFolders(const std::string& userFolder, const std::string& profilePath) {
  m_folder = userFolder;
  if (!m_folder.empty() && m_folder.back() != '/') m_folder += '/';
  if (!profilePath.empty()) m_profilePath = profilePath;
}

// ---- Controls ----------------------------------------------------------------------------------

CComboUI* CDeviceProfileUI::Combo() {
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
  COptionUI*& cached = m_tabs[static_cast<size_t>(index)];
  if (!cached) {
    CControlUI* c = FindSubControl(kTabNames[static_cast<size_t>(index)]);
    cached = c ? static_cast<COptionUI*>(c->GetInterface("Option")) : nullptr;
    // Every device page has these tabs in one window; a group of its own keeps a click on one
    // page's tab from unchecking the tabs of the other pages.
    if (cached && !cached->GetGroup().empty()) {
      char suffix[32];
      std::snprintf(suffix, sizeof suffix, "_%p", static_cast<void*>(this));
      if (cached->GetGroup().find(suffix) == std::string::npos)
        cached->SetGroup(cached->GetGroup() + suffix);
    }
  }
  return cached;
}

std::string CDeviceProfileUI::GetNameEditText() {
  CEditUI* edit = NameEdit();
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
  if (!menu || menu->IsOwnVisible() == show) return;
  menu->SetVisible(show);
  // The buttons are a row of their own: the panel grows by it and the page below moves down.
  const int row = menu->GetDesignHeight();
  SetFixedHeight(std::max(0, GetDesignHeight() + (show ? row : -row)));
}

bool CDeviceProfileUI::IsProfileMenuVisible() {
  CControlUI* menu = FindSubControl(kMenuLayoutName);
  return menu && menu->IsOwnVisible();
}

void CDeviceProfileUI::SelectTab(int page) {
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
    default:
      isKnown = false;
      break;
  }
  if (known) *known = isKnown;
  return visible;
}

int CDeviceProfileUI::EffectiveDeviceType() const {
  if (m_deviceType != 0) return m_deviceType;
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
    if (tab && known) tab->SetVisible(visible[static_cast<size_t>(i)]);
  }
}

int CDeviceProfileUI::ShowMessage(const std::string& textId, int buttons) {
  if (m_message) return m_message(textId, buttons);
  HWND owner = nullptr;
  int dpi = 96;
  if (m_pManager) {
    if (CWindowWnd* window = m_pManager->GetPaintWindow()) owner = window->GetHWND();
    dpi = m_pManager->GetDPIObj()->GetDPI();
  }
  return ShowMessageBox(owner, "", textId, dpi, true, buttons);
}

// ---- The list file -----------------------------------------------------------------------------

std::string CDeviceProfileUI::ListPath() const {
  return m_folder + kListFileName;
}

std::string CDeviceProfileUI::FilePathOf(const std::string& id) const {
  return m_folder + id + kProfileExtension;
}

Json::Value CDeviceProfileUI::ReadList() {
  Json::Value disk = LoadJsonFile(ListPath());
  // The combo mirrors m_list; a list changed or broken behind the panel's back would make the
  // indexes point at other profiles, so then the panel's own copy is used.
  const Json::Value& diskEntries = ListEntries(disk);
  const Json::Value& ownEntries = ListEntries(m_list);
  bool matches = diskEntries.size() == ownEntries.size();
  for (Json::ArrayIndex i = 0; matches && i < diskEntries.size(); ++i)
    matches = diskEntries[i].isObject() && diskEntries[i][kName].isString() &&
              StringMember(diskEntries[i], kId) == StringMember(ownEntries[i], kId);
  if (matches && disk.isObject()) return disk;
  DebugLog("配置列表 %s 与界面不一致，使用内存中的列表\n", ListPath().c_str());
  return m_list;
}

bool CDeviceProfileUI::WriteList(const Json::Value& list) {
  if (!WriteProfileFile(ListPath(), list)) {
    DebugLog("配置列表 %s 写入失败\n", ListPath().c_str());
    return false;
  }
  m_list = list;
  return true;
}

Json::Value CDeviceProfileUI::MakeEntry(const std::string& name, const std::string& id) {
  Json::Value entry(Json::objectValue);
  entry[kName] = name;
  entry[kId] = id;
  entry["profileislink"] = 0;
  entry["profilelinkmame"] = "";
  return entry;
}

std::string CDeviceProfileUI::NewProfileId(const Json::Value& list) const {
  std::set<std::string> used;
  for (const Json::Value& entry : ListEntries(list)) used.insert(StringMember(entry, kId));
  for (const Json::Value& entry : ListEntries(m_list)) used.insert(StringMember(entry, kId));
  auto now = m_clock ? m_clock() : std::chrono::system_clock::now();
  return UniqueProfileId(now, [&](const std::string& id) {
    std::error_code ec;
    return used.count(id) > 0 || fs::exists(FilePathOf(id), ec);
  });
}

bool CDeviceProfileUI::WriteNameAndId(const std::string& path, const Json::Value& base,
                                      const std::string& name, const std::string& id) {
  Json::Value document = base.isObject() ? base : Json::Value(Json::objectValue);
  document[kName] = name;
  document[kId] = id;
  if (!WriteProfileFile(path, document)) {
    DebugLog("配置文件 %s 写入失败\n", path.c_str());
    return false;
  }
  return true;
}

// ---- Initialisation and selection
// ----------------------------------------------------------------

bool CDeviceProfileUI::InitProfiles() {
  CComboUI* combo = Combo();
  if (m_folder.empty() || !combo) {
    DebugLog("配置面板缺少用户目录或配置列表控件\n");
    return false;
  }
  std::error_code ec;
  fs::create_directories(m_folder, ec);
  if (ec) DebugLog("创建目录 %s 失败: %s\n", m_folder.c_str(), ec.message().c_str());

  ProfileFile file = ReadProfileFile(ListPath());
  Json::Value list = file.state == ProfileFileState::Valid ? file.document : Json::Value();
  // Only entries that name a profile file safely are kept: an identifier becomes a file name.
  Json::Value entries(Json::arrayValue);
  std::set<std::string> ids;
  bool dropped = false;
  for (const Json::Value& entry : ListEntries(list)) {
    std::string id = StringMember(entry, kId);
    if (!entry.isObject() || !entry[kName].isString() || !IsValidProfileId(id) ||
        !ids.insert(id).second) {
      DebugLog("配置列表中的无效条目已忽略\n");
      dropped = true;
      continue;
    }
    entries.append(entry);
  }
  if (entries.empty()) {
    m_list = Json::Value();
    std::string id = NewProfileId(Json::Value());
    list = Json::Value(Json::objectValue);
    list[kList] = Json::Value(Json::arrayValue);
    list[kList].append(MakeEntry("profile1", id));
    list[kSelect] = 0;
    m_list = list;
    WriteList(list);
    std::string path = FilePathOf(id);
    ProfileFile first = ReadProfileFile(path);
    WriteNameAndId(path, first.document, "profile1", id);
  } else {
    list[kList] = entries;
    m_list = list;
    if (dropped) WriteList(list);
  }
  int select = list[kSelect].isInt() ? list[kSelect].asInt() : 0;
  if (select < 0 || select >= static_cast<int>(ListEntries(list).size())) select = 0;

  combo->RemoveAll();
  for (const Json::Value& entry : ListEntries(list)) AppendItem(entry[kName].asString());
  SelectProfile(select);
  ApplyTabVisibility();
  return true;
}

void CDeviceProfileUI::AppendItem(const std::string& name) {
  auto* item = new CListLabelElementUI;
  item->SetText(name);
  item->SetToolTip(name);
  item->SetFixedHeight(kItemHeight);
  Combo()->Add(item);
}

bool CDeviceProfileUI::SelectProfile(int index) {
  CComboUI* combo = Combo();
  if (!combo || index < 0 || index >= combo->GetCount()) return false;
  combo->SelectItem(index, true, false);
  SetNameEdit(combo->GetItemAt(index)->GetText());
  Json::Value list = ReadList();
  const Json::Value& entries = ListEntries(list);
  if (index >= static_cast<int>(entries.size())) return false;
  list[kSelect] = index;
  m_currentId = StringMember(entries[static_cast<Json::ArrayIndex>(index)], kId);
  m_profilePath = FilePathOf(m_currentId);
  WriteList(list);
  return true;
}

int CDeviceProfileUI::GetSelectedIndex() const {
  auto* self = const_cast<CDeviceProfileUI*>(this);
  CComboUI* combo = self->Combo();
  return combo ? combo->GetCurSel() : -1;
}

int CDeviceProfileUI::GetProfileCount() const {
  auto* self = const_cast<CDeviceProfileUI*>(this);
  CComboUI* combo = self->Combo();
  return combo ? combo->GetCount() : 0;
}

std::string CDeviceProfileUI::GetProfileName(int index) const {
  const Json::Value& entries = ListEntries(m_list);
  if (index < 0 || index >= static_cast<int>(entries.size())) return {};
  return StringMember(entries[static_cast<Json::ArrayIndex>(index)], kName);
}

std::string CDeviceProfileUI::GetProfileFilePath(int index) const {
  const Json::Value& entries = ListEntries(m_list);
  if (index < 0 || index >= static_cast<int>(entries.size())) return {};
  std::string id = StringMember(entries[static_cast<Json::ArrayIndex>(index)], kId);
  return IsValidProfileId(id) ? FilePathOf(id) : std::string();
}

std::vector<std::string> CDeviceProfileUI::ItemNames() {
  std::vector<std::string> names;
  if (CComboUI* combo = Combo()) {
    for (int i = 0; i < combo->GetCount(); ++i) names.push_back(combo->GetItemAt(i)->GetText());
  }
  return names;
}

// ---- Operations
// ----------------------------------------------------------------------------------

bool CDeviceProfileUI::CheckRoomForOneMore() {
  if (GetProfileCount() >= kMaxProfiles) {
    ShowMessage("message_text_32");
    return false;
  }
  return true;
}

int CDeviceProfileUI::AppendProfile(const std::string& name, Json::Value document) {
  if (!Combo()) return -1;
  Json::Value list = ReadList();
  if (!list.isObject()) return -1;
  std::string id = NewProfileId(list);
  std::string path = FilePathOf(id);
  // The file first: a list entry must never point at a profile that was not written.
  if (!WriteNameAndId(path, document, name, id)) return -1;
  if (!list[kList].isArray()) list[kList] = Json::Value(Json::arrayValue);
  list[kList].append(MakeEntry(name, id));
  if (!WriteList(list)) {
    std::error_code ec;
    fs::remove(path, ec);
    return -1;
  }
  AppendItem(name);
  m_profilePath = path;
  return Combo()->GetCount() - 1;
}

bool CDeviceProfileUI::AddProfile() {
  if (!Combo() || !CheckRoomForOneMore()) return false;
  int index = AppendProfile(NextProfileName(ItemNames()), Json::Value(Json::objectValue));
  if (index < 0) return false;
  SelectProfile(index);
  return true;
}

bool CDeviceProfileUI::CopyProfile() {
  int selected = GetSelectedIndex();
  if (selected < 0 || !CheckRoomForOneMore()) return false;
  std::vector<std::string> names = ItemNames();
  std::string name = CopyProfileName(names, names[static_cast<size_t>(selected)]);
  ProfileFile source = ReadProfileFile(GetProfileFilePath(selected));
  // An unreadable source gives a copy holding only its name and identifier.
  return AppendProfile(name, source.document) >= 0;
}

bool CDeviceProfileUI::DeleteProfile() {
  int selected = GetSelectedIndex();
  if (selected < 0 || GetProfileCount() <= 1) return false;
  int next = selected == 0 ? 0 : selected - 1;
  Json::Value list = ReadList();
  if (selected >= static_cast<int>(ListEntries(list).size())) return false;
  std::string path = GetProfileFilePath(selected);
  Json::Value removed;
  list[kList].removeIndex(static_cast<Json::ArrayIndex>(selected), &removed);
  list[kSelect] = next;
  // The list first: should it fail, the profile is still listed and its file still there.
  if (!WriteList(list)) return false;
  if (!path.empty()) {
    std::error_code ec;
    fs::remove(path, ec);
  }
  Combo()->RemoveAt(selected);
  SelectProfile(next);
  return true;
}

int CDeviceProfileUI::RenameProfile(const std::string& name) {
  int selected = GetSelectedIndex();
  if (selected < 0) return kRenameTaken;
  int result = CheckProfileRename(ItemNames(), selected, name);
  if (result != kRenameOk) return result;
  CControlUI* item = Combo()->GetItemAt(selected);
  item->SetText(name);
  item->SetToolTip(name);
  SetNameEdit(name);
  Combo()->Invalidate();
  Json::Value list = ReadList();
  if (selected >= static_cast<int>(ListEntries(list).size())) return kRenameOk;
  Json::Value& entry = list[kList][static_cast<Json::ArrayIndex>(selected)];
  entry[kName] = name;
  std::string id = StringMember(entry, kId);
  WriteList(list);
  std::string path = GetProfileFilePath(selected);
  if (!path.empty()) WriteNameAndId(path, ReadProfileFile(path).document, name, id);
  return kRenameOk;
}

bool CDeviceProfileUI::RenameFromEdit() {
  int selected = GetSelectedIndex();
  if (selected < 0) return false;
  CEditUI* edit = NameEdit();
  std::string raw = edit ? std::string(edit->GetText()) : std::string();
  std::string name = GetNameEditText();
  int result = kRenameOk;
  if (name.empty()) {
    // A text with "&" was refused by GetNameEditText already; one message is enough.
    if (raw.find('&') == std::string::npos) ShowMessage("message_text_5_1");
    result = -1;
  } else {
    result = RenameProfile(name);
    if (result == kRenameTaken) ShowMessage("message_text_5");
    if (result == kRenameBlank) ShowMessage("message_text_25");
  }
  // Whatever happened, the edit shows the selected profile's name again.
  std::string current = Combo()->GetItemAt(selected)->GetText();
  SetNameEdit(current);
  Combo()->Invalidate();
  return result == kRenameOk;
}

bool CDeviceProfileUI::ImportProfile(const std::string& path) {
  if (GetSelectedIndex() < 0) return false;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    DebugLog("导入配置失败：%s 不是文件\n", path.c_str());
    return false;
  }
  uintmax_t size = fs::file_size(path, ec);
  if (ec || size > kMaxImportBytes) {
    DebugLog("导入配置失败：%s 过大 (%ju 字节)\n", path.c_str(), static_cast<uintmax_t>(size));
    return false;
  }
  ProfileFile file = ReadProfileFile(path);
  const Json::Value& document = file.document;
  if (file.state != ProfileFileState::Valid || !document[kName].isString() ||
      !document[kId].isString()) {
    DebugLog("导入配置失败：%s 不是配置文件\n", path.c_str());
    return false;
  }
  if (document.isMember("Device")) {
    // Each device section is read as an object; anything else in its place is refused here
    // rather than met later by the profile readers.
    const Json::Value& devices = document["Device"];
    bool ok = devices.isArray();
    for (Json::ArrayIndex i = 0; ok && i < devices.size(); ++i)
      ok = devices[i].isObject() || devices[i].isNull();
    if (!ok) {
      DebugLog("导入配置失败：%s 的 Device 不是设备列表\n", path.c_str());
      return false;
    }
  }
  if (!CheckRoomForOneMore()) return false;
  std::string name = ImportProfileName(ItemNames(), FileTitleOf(path));
  return AppendProfile(name, document) >= 0;
}

bool CDeviceProfileUI::ExportProfile(const std::string& path) {
  int selected = GetSelectedIndex();
  if (selected < 0 || path.empty()) return false;
  ProfileFile file = ReadProfileFile(GetProfileFilePath(selected));
  Json::Value document = file.document;
  if (file.state != ProfileFileState::Valid) {
    // An unreadable profile is exported as what it reads as: a profile with only its name and
    // identifier, which can be imported again.
    document = Json::Value(Json::objectValue);
    document[kName] = GetProfileName(selected);
    document[kId] = StringMember(ListEntries(m_list)[static_cast<Json::ArrayIndex>(selected)], kId);
  }
  int error = SaveJsonFile(path, document);
  if (error != 0) DebugLog("导出配置到 %s 失败 (%d)\n", path.c_str(), error);
  return error == 0;
}

bool CDeviceProfileUI::ResetProfile(const std::string& defaultPath) {
  int selected = GetSelectedIndex();
  if (selected < 0) return false;
  std::string path = GetProfileFilePath(selected);
  ProfileFile defaults = ReadProfileFile(defaultPath);
  if (path.empty() || defaults.state != ProfileFileState::Valid) {
    // Without the factory profile a reset would only wipe the user's settings.
    DebugLog("默认配置 %s 无法读取，未重置\n", defaultPath.c_str());
    return false;
  }
  const Json::Value& entry = ListEntries(m_list)[static_cast<Json::ArrayIndex>(selected)];
  Json::Value document = defaults.document;
  document[kName] = StringMember(entry, kName);
  document[kId] = StringMember(entry, kId);
  // The user's custom equaliser presets survive a reset.
  ProfileFile current = ReadProfileFile(path);
  const Json::Value& devices =
      current.document.isObject() ? current.document["Device"] : Json::Value::nullSingleton();
  if (devices.isArray() && !devices.empty() && devices[0].isObject()) {
    for (const char* key : {"CustomEQNameInfo", "CustomEQHzValueInfo"}) {
      const Json::Value& value = devices[0][key];
      if (value.isNull()) continue;
      if (!document["Device"].isArray()) document["Device"] = Json::Value(Json::arrayValue);
      Json::Value& section = document["Device"][0];
      if (section.isNull()) section = Json::Value(Json::objectValue);
      if (section.isObject()) section[key] = value;
    }
  }
  // An unreadable profile file is kept aside before it is replaced.
  if (!WriteProfileFile(path, document)) {
    DebugLog("配置文件 %s 重置失败\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace korvalen
