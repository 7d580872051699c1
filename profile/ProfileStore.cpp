#include "profile/ProfileStore.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include "common/DebugLog.h"
#include "common/FileUtils.h"
#include "profile/ProfileJson.h"
#include "profile/ProfileNaming.h"

namespace korvalen {
namespace {

const char* const kName = "profilename";
const char* const kId = "profileUUID";

// Relisting reads candidate files; a folder full of them must not make the start slow.
constexpr int kMaxRelistCandidates = 4 * CProfileList::kMaxProfiles;

bool EndsWith(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The document with the entry's name and identifier, unless it already carries both as text.
bool CompleteNameAndId(Json::Value& document, const std::string& name, const std::string& id) {
  bool changed = false;
  if (!document.isObject()) {
    document = Json::Value(Json::objectValue);
    changed = true;
  }
  if (!document[kName].isString()) {
    document[kName] = name;
    changed = true;
  }
  if (!document[kId].isString()) {
    document[kId] = id;
    changed = true;
  }
  return changed;
}

Json::Value WithNameAndId(const Json::Value& base, const std::string& name, const std::string& id) {
  Json::Value document = base.isObject() ? base : Json::Value(Json::objectValue);
  document[kName] = name;
  document[kId] = id;
  return document;
}

}  // namespace

void CProfileStore::SetFolder(const std::string& folder) {
  m_folder = folder;
  if (!m_folder.empty() && m_folder.back() != '/') m_folder += '/';
}

std::string CProfileStore::ListPath() const {
  return m_folder + CProfileList::kFileName;
}

std::string CProfileStore::FilePathOf(const std::string& id) const {
  return m_folder + id + kProfileExtension;
}

std::string CProfileStore::FilePathAt(int index) const {
  std::string id = m_list.IdAt(index);
  return IsValidProfileId(id) ? FilePathOf(id) : std::string();
}

// ---- The list file -----------------------------------------------------------------------------

CProfileList CProfileStore::ReadList(bool* onDisk) const {
  if (onDisk) *onDisk = false;
  JsonDocument disk = ReadJsonDocument(ListPath(), kMaxListBytes);
  if (disk.state == JsonFileState::Valid) {
    ProfileListCleaning cleaning;
    CProfileList list = CProfileList::FromDocument(disk.document, &cleaning);
    if (!cleaning.Changed() && list.SameProfiles(m_list)) {
      if (onDisk) *onDisk = list.Document() == disk.document;
      return list;
    }
  }
  DebugLog("配置列表 %s 与界面不一致，使用内存中的列表\n", ListPath().c_str());
  return m_list;
}

int CProfileStore::WriteList(const CProfileList& list) {
  int error = WriteJsonDocument(ListPath(), list.Document(), kMaxListBytes);
  if (error != 0) {
    DebugLog("配置列表 %s 写入失败\n", ListPath().c_str());
    return error;
  }
  m_list = list;
  return 0;
}

std::string CProfileStore::NewProfileId(const CProfileList& list) const {
  std::set<std::string> used;
  for (int i = 0; i < list.Count(); ++i) used.insert(list.IdAt(i));
  for (int i = 0; i < m_list.Count(); ++i) used.insert(m_list.IdAt(i));
  auto now = m_clock ? m_clock() : std::chrono::system_clock::now();
  // A file nobody lists still owns its name.
  return UniqueProfileId(now, [&](const std::string& id) {
    return used.count(id) > 0 || FileBackend().KindOf(FilePathOf(id)) != FileKind::Missing;
  });
}

int CProfileStore::RelistUnlistedFiles(CProfileList& list) const {
  std::vector<std::string> names = FileBackend().List(m_folder);
  std::sort(names.begin(), names.end());
  int relisted = 0;
  int examined = 0;
  for (const std::string& fileName : names) {
    if (list.IsFull() || examined >= kMaxRelistCandidates) break;
    if (!EndsWith(fileName, kProfileExtension)) continue;
    const std::string id = fileName.substr(0, fileName.size() - std::strlen(kProfileExtension));
    if (!IsValidProfileId(id) || list.IndexOfId(id) >= 0) continue;
    ++examined;
    ProfileFile file = ReadProfileFile(FilePathOf(id));
    if (file.state != ProfileFileState::Valid) continue;
    const Json::Value& document = file.document;
    // A profile names itself, or holds device sections (a profile completed before it had a
    // name); any other object is not taken for one.
    const Json::Value& storedId = JsonMember(document, kId);
    if (!(storedId.isString() && storedId.asString() == id) &&
        !JsonMember(document, "Device").isArray())
      continue;
    const Json::Value& storedName = JsonMember(document, kName);
    std::vector<std::string> taken = list.Names();
    std::string name = storedName.isString() && !TrimWhiteSpace(storedName.asString()).empty()
                           ? ImportProfileName(taken, storedName.asString())
                           : NextProfileName(taken);
    list.Append(name, id);
    ++relisted;
    DebugLog("配置文件 %s 不在配置列表中，已重新列入为 %s\n", FilePathOf(id).c_str(), name.c_str());
  }
  return relisted;
}

ProfileResult CProfileStore::Open(ProfileOpenReport* report) {
  ProfileOpenReport found;
  if (m_folder.empty()) {
    DebugLog("配置面板缺少用户目录\n");
    return {ProfileError::NoFolder};
  }
  if (int err = FileBackend().MakeFolders(m_folder); err != 0)
    DebugLog("创建目录 %s 失败: %s\n", m_folder.c_str(), std::strerror(err));
  found.staleTempFiles = RemoveStaleTempFiles(m_folder);

  JsonDocument raw = ReadJsonDocument(ListPath(), kMaxListBytes);
  found.listUnusable = raw.state == JsonFileState::Unusable;
  if (found.listUnusable)
    DebugLog("配置列表 %s 无法读取: %s\n", ListPath().c_str(), raw.error.c_str());
  CProfileList list = CProfileList::FromDocument(
      raw.state == JsonFileState::Valid ? raw.document : Json::Value(), &found.cleaning);
  if (found.cleaning.dropped > 0)
    DebugLog("配置列表中的 %d 个无效条目已忽略\n", found.cleaning.dropped);
  if (found.cleaning.cut > 0)
    DebugLog("配置列表超过 %d 个配置，后面的 %d 个未读取\n", kMaxProfiles, found.cleaning.cut);

  const bool damaged = found.listUnusable || found.cleaning.Changed();
  bool keepOriginal = true;
  if (raw.state == JsonFileState::Valid && found.cleaning.Changed()) {
    // The cleaned list replaces the original only once the original is safe beside it.
    found.listCopy = KeepCopyAside(ListPath(), ".bak");
    keepOriginal = !found.listCopy.empty();
  }
  if (damaged || list.Count() == 0) {
    found.relisted = RelistUnlistedFiles(list);
    // A selected profile whose entry was malformed is selected again under its new entry.
    int selected = list.IndexOfId(found.cleaning.selectedId);
    if (selected >= 0) list.SetSelected(selected);
  }

  bool listable = keepOriginal;
  if (list.Count() == 0) {
    const std::string id = NewProfileId(list);
    // The file first: a list entry must never point at a profile that was not written. Without
    // it the profile still shows, and is listed once a selection has written its file.
    if (!WriteProfileFile(FilePathOf(id), WithNameAndId(Json::Value(), "profile1", id))) {
      DebugLog("配置文件 %s 写入失败\n", FilePathOf(id).c_str());
      listable = false;
    }
    list.Append("profile1", id);
    list.SetSelected(0);
    found.created = true;
  }
  m_list = list;
  if ((damaged || found.relisted > 0 || found.created) && listable) WriteList(list);
  if (report) *report = found;
  return {ProfileError::None, list.Selected()};
}

// ---- Selection ---------------------------------------------------------------------------------

bool CProfileStore::EnsureNameAndId(const CProfileList& list, int index) {
  const std::string id = list.IdAt(index);
  if (!IsValidProfileId(id)) return false;
  const std::string path = FilePathOf(id);
  ProfileFile file = ReadProfileFile(path);
  // An unreadable file is left to the device's load, which keeps it aside.
  if (file.state == ProfileFileState::Unusable) return true;
  if (!CompleteNameAndId(file.document, list.NameAt(index), id)) return true;
  if (!WriteProfileFile(path, file.document, file.state)) {
    DebugLog("配置文件 %s 写入失败\n", path.c_str());
    return file.state != ProfileFileState::Absent;
  }
  return true;
}

ProfileResult CProfileStore::Select(int index) {
  if (index < 0 || index >= m_list.Count()) return {ProfileError::NoSuchProfile};
  bool onDisk = false;
  CProfileList list = ReadList(&onDisk);
  const CProfileList before = list;
  list.SetSelected(index);
  // The profile's file before the list that names it.
  const bool hasFile = EnsureNameAndId(list, index);
  // Writing the list again when the file already says this would only risk it.
  if ((onDisk && list == before) || !hasFile) {
    m_list = list;
  } else {
    WriteList(list);
  }
  return {ProfileError::None, index};
}

// ---- Operations --------------------------------------------------------------------------------

ProfileResult CProfileStore::AppendProfile(const std::string& name, Json::Value document,
                                           bool select) {
  CProfileList list = ReadList();
  if (list.IsFull()) return {ProfileError::LimitReached};
  const std::string id = NewProfileId(list);
  const std::string path = FilePathOf(id);
  // The file first: a list entry must never point at a profile that was not written.
  if (!WriteProfileFile(path, WithNameAndId(document, name, id))) {
    DebugLog("配置文件 %s 写入失败\n", path.c_str());
    return {ProfileError::WriteFailed, -1, EIO};
  }
  const int index = list.Append(name, id);
  if (select) list.SetSelected(index);
  if (int error = WriteList(list); error != 0) {
    FileBackend().Remove(path);
    return {ProfileError::WriteFailed, -1, error};
  }
  return {ProfileError::None, index};
}

ProfileResult CProfileStore::Add() {
  if (m_list.IsFull()) return {ProfileError::LimitReached};
  return AppendProfile(NextProfileName(m_list.Names()), Json::Value(Json::objectValue), true);
}

ProfileResult CProfileStore::Copy(int source) {
  if (source < 0 || source >= m_list.Count()) return {ProfileError::NoSuchProfile};
  if (m_list.IsFull()) return {ProfileError::LimitReached};
  std::string name = CopyProfileName(m_list.Names(), m_list.NameAt(source));
  // An unreadable source gives a copy holding only its name and identifier.
  ProfileFile file = ReadProfileFile(FilePathAt(source));
  return AppendProfile(name, std::move(file.document), false);
}

ProfileResult CProfileStore::Import(const std::string& path) {
  FileRead read = ReadFileBytes(path, kMaxImportBytes);
  switch (read.state) {
    case FileReadState::Ok:
      break;
    case FileReadState::TooLarge:
      DebugLog("导入配置失败：%s 过大 (%llu 字节)\n", path.c_str(),
               static_cast<unsigned long long>(read.size));
      return {ProfileError::NotAProfile};
    default:
      DebugLog("导入配置失败：%s 不是文件\n", path.c_str());
      return {ProfileError::NotAProfile};
  }
  ProfileFile file = ParseProfileText(read.bytes);
  const Json::Value& document = file.document;
  if (file.state != ProfileFileState::Valid || !JsonMember(document, kName).isString() ||
      !JsonMember(document, kId).isString()) {
    DebugLog("导入配置失败：%s 不是配置文件\n", path.c_str());
    return {ProfileError::NotAProfile};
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
      return {ProfileError::NotAProfile};
    }
  }
  if (m_list.IsFull()) return {ProfileError::LimitReached};
  std::string name = ImportProfileName(m_list.Names(), FileTitleOf(path));
  return AppendProfile(name, std::move(file.document), false);
}

ProfileResult CProfileStore::Delete(int index) {
  if (index < 0 || index >= m_list.Count()) return {ProfileError::NoSuchProfile};
  if (m_list.Count() <= 1) return {ProfileError::LastProfile};
  const int next = index == 0 ? 0 : index - 1;
  CProfileList list = ReadList();
  const std::string path = FilePathAt(index);
  list.RemoveAt(index);
  list.SetSelected(next);
  // The list first: should it fail, the profile is still listed and its file still there.
  if (int error = WriteList(list); error != 0) return {ProfileError::WriteFailed, -1, error};
  if (!path.empty()) {
    int error = FileBackend().Remove(path);
    if (error != 0 && error != ENOENT)
      DebugLog("配置文件 %s 删除失败: %s\n", path.c_str(), std::strerror(error));
  }
  return {ProfileError::None, next};
}

ProfileResult CProfileStore::Rename(int index, const std::string& name) {
  if (index < 0 || index >= m_list.Count()) return {ProfileError::NoSuchProfile};
  switch (CheckProfileRename(m_list.Names(), index, name)) {
    case kRenameTaken:
      return {ProfileError::NameTaken};
    case kRenameBlank:
      return {ProfileError::NameBlank};
    default:
      break;
  }
  CProfileList list = ReadList();
  const std::string id = list.IdAt(index);
  const std::string oldName = list.NameAt(index);
  const std::string path = FilePathOf(id);
  // The file first, then the list, which is what the panel shows at the next start: if the list
  // cannot be written the file gets its old name back.
  ProfileFile file = ReadProfileFile(path);
  Json::Value document = WithNameAndId(file.document, name, id);
  if (!WriteProfileFile(path, document, file.state)) {
    DebugLog("配置文件 %s 写入失败，未改名\n", path.c_str());
    return {ProfileError::WriteFailed, -1, EIO};
  }
  list.SetNameAt(index, name);
  if (int error = WriteList(list); error != 0) {
    document[kName] = oldName;
    if (!WriteProfileFile(path, document, ProfileFileState::Valid))
      DebugLog("配置文件 %s 的旧名称无法恢复\n", path.c_str());
    return {ProfileError::WriteFailed, -1, error};
  }
  return {ProfileError::None, index};
}

ProfileResult CProfileStore::Export(int index, const std::string& path) {
  if (index < 0 || index >= m_list.Count() || path.empty()) return {ProfileError::NoSuchProfile};
  ProfileFile file = ReadProfileFile(FilePathAt(index));
  // An unreadable profile is exported as what it reads as: a profile with only its name and
  // identifier. Whatever is exported can be imported again.
  Json::Value document =
      file.state == ProfileFileState::Valid ? std::move(file.document) : Json::Value();
  CompleteNameAndId(document, m_list.NameAt(index), m_list.IdAt(index));
  int error = SaveJsonFile(path, document);
  if (error != 0) {
    DebugLog("导出配置到 %s 失败 (%d)\n", path.c_str(), error);
    return {ProfileError::WriteFailed, -1, error};
  }
  return {ProfileError::None, index};
}

ProfileResult CProfileStore::Reset(int index, const std::string& defaultPath) {
  if (index < 0 || index >= m_list.Count()) return {ProfileError::NoSuchProfile};
  const std::string path = FilePathAt(index);
  ProfileFile defaults = ReadProfileFile(defaultPath);
  if (path.empty() || defaults.state != ProfileFileState::Valid) {
    // Without the factory profile a reset would only wipe the user's settings.
    DebugLog("默认配置 %s 无法读取，未重置\n", defaultPath.c_str());
    return {ProfileError::NoDefaults};
  }
  Json::Value document = WithNameAndId(defaults.document, m_list.NameAt(index), m_list.IdAt(index));
  // The user's custom equaliser presets survive a reset.
  ProfileFile current = ReadProfileFile(path);
  const Json::Value& section = JsonElement(JsonMember(current.document, "Device"), 0);
  if (section.isObject()) {
    for (const char* key : {"CustomEQNameInfo", "CustomEQHzValueInfo"}) {
      const Json::Value& value = JsonMember(section, key);
      if (value.isNull()) continue;
      Json::Value& target = JsonElementForWrite(JsonMemberForWrite(document, "Device"), 0);
      if (target.isNull()) target = Json::Value(Json::objectValue);
      if (target.isObject()) target[key] = value;
    }
  }
  // An unreadable profile file is kept aside before it is replaced.
  if (!WriteProfileFile(path, document, current.state)) {
    DebugLog("配置文件 %s 重置失败\n", path.c_str());
    return {ProfileError::WriteFailed, -1, EIO};
  }
  return {ProfileError::None, index};
}

}  // namespace korvalen
