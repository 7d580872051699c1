/*
 * Carries out the macro folder operations: every public operation first turns down an unset
 * folder, then reads the list file afresh with ReadMacroList, checks the index or name against
 * that copy, changes it in memory and writes it back whole with WriteMacroList and the state it
 * was read with. Import writes the macro file before appending the entry, and Delete removes the
 * file only after the shortened list is on disk. Failures come back as MacroResult values from the
 * helpers below, carrying a message id, a write error code or the parser's fault.
 */
#include "macro/MacroStore.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/DebugLog.h"
#include "common/FileUtils.h"
#include "macro/MacroLimits.h"
#include "macro/MacroMessages.h"
#include "macro/MacroNaming.h"

namespace korvalen {
namespace {

// Index -1 and an empty message id by default, so a refusal that passes neither names no macro and
// asks the panel for no message.
MacroResult Refused(MacroError error, int index = -1, const char* messageId = "") {
  MacroResult result;
  result.error = error;
  result.index = index;
  result.messageId = messageId;
  return result;
}

// Keeps the nonzero code the write function returned, so the caller can report why the write
// failed.
MacroResult WriteFailed(int osError) {
  MacroResult result = Refused(MacroError::WriteFailed);
  result.osError = osError;
  return result;
}

// Carries the parser's fault and its wording over, so import and export can say why the file was
// turned down.
MacroResult NotAMacro(const MacroFileParse& parse) {
  MacroResult result = Refused(MacroError::NotAMacro);
  result.fileError = parse.error;
  result.detail = parse.detail;
  return result;
}

}  // namespace

// For example "macros" becomes "macros/" and "macros/" stays as it is; an empty folder stays
// empty, which every operation reads as no folder.
void CMacroStore::SetFolder(const std::string& folder) {
  m_folder = folder;
  if (!m_folder.empty() && m_folder.back() != '/') m_folder += '/';
}

std::vector<MacroListEntry> CMacroStore::List() const {
  return m_folder.empty() ? std::vector<MacroListEntry>{} : LoadMacroList(m_folder);
}

// Reads the list file anew on each call, so the path follows the list on disk rather than a cached
// copy.
std::string CMacroStore::FilePathAt(int index) const {
  if (m_folder.empty()) return {};
  return MacroFilePath(m_folder, ReadMacroList(m_folder).list.EntryAt(index).guid);
}

// The clock given by SetClock wins over the system clock, so tests can fix the time the identifier
// is made from.
std::string CMacroStore::NewMacroId(const CMacroList& list) const {
  const std::vector<MacroListEntry> entries = list.Entries();
  auto now = m_clock ? m_clock() : std::chrono::system_clock::now();
  // A file nobody lists still owns its name.
  return UniqueMacroId(now, [&](const std::string& id) {
    for (const MacroListEntry& entry : entries)
      if (entry.guid == id) return true;
    // Any kind other than Missing, a folder as well as a file, counts as taken.
    return FileBackend().KindOf(MacroFilePath(m_folder, id)) != FileKind::Missing;
  });
}

MacroResult CMacroStore::WriteWithEntry(MacroListFile& file, const std::string& name,
                                        const std::string& id) {
  // Append's index is the one reported; on a failed write only the caller's in-memory copy holds
  // the new entry.
  const int index = file.list.Append(name, id);
  if (int error = WriteMacroList(m_folder, file.list, file.state); error != 0)
    return WriteFailed(error);
  MacroResult result;
  result.index = index;
  result.name = name;
  return result;
}

MacroResult CMacroStore::Add() {
  if (m_folder.empty()) return Refused(MacroError::NoFolder);
  // The folder is created first so a fresh device can take its first macro; Add writes no macro
  // file, and Export treats that missing file as an empty macro.
  FileBackend().MakeFolders(m_folder);
  MacroListFile file = ReadMacroList(m_folder);
  // With kMaxMacros entries already listed the add is refused with the limit message; Import
  // refuses the same case without one.
  if (file.list.Count() >= kMaxMacros)
    return Refused(MacroError::LimitReached, -1, kMacroMessageLimit);
  const std::string name = NextMacroName(file.list.Names());
  return WriteWithEntry(file, name, NewMacroId(file.list));
}

MacroResult CMacroStore::Import(const std::string& path) {
  if (m_folder.empty()) return Refused(MacroError::NoFolder);
  FileBackend().MakeFolders(m_folder);
  MacroListFile file = ReadMacroList(m_folder);
  if (file.list.Count() >= kMaxMacros) return Refused(MacroError::LimitReached);
  MacroFileParse parse = ReadMacroFile(path);
  if (!parse.ok()) {
    DebugLog("macro import from %s refused: %s\n", path.c_str(), parse.detail.c_str());
    return NotAMacro(parse);
  }
  // The free name is settled before the identifier, and both are taken against the list as read at
  // the start of this call.
  const std::string name = ImportMacroName(file.list.Names(), FileTitleOf(path));
  const std::string id = NewMacroId(file.list);
  // The imported file keeps the name and identifier it names itself by; the next save brings
  // them up to date.
  Json::Value document = NormalisedMacroDocument(parse);
  // Only a missing or non-string name or identifier is filled in; values the file already holds
  // are kept.
  if (!document["MacroName"].isString()) document["MacroName"] = name;
  if (!document["Guid"].isString()) document["Guid"] = id;
  const std::string macroPath = MacroFilePath(m_folder, id);
  // The file first: a list entry must never point at a file that was not written.
  if (int error = WriteMacroFile(macroPath, document); error != 0) return WriteFailed(error);
  MacroResult result = WriteWithEntry(file, name, id);
  if (!result.ok()) {
    // Removing the new file on a failed list write leaves no unlisted file occupying the
    // identifier, which NewMacroId would otherwise treat as taken.
    FileBackend().Remove(macroPath);
    return result;
  }
  result.droppedEvents = parse.droppedEvents;
  if (parse.droppedEvents > 0) {
    result.messageId = kMacroMessageTruncated;
    // For example 3 dropped events give "3 events beyond N left out", with N the event limit.
    result.detail = std::to_string(parse.droppedEvents) + " events beyond " +
                    std::to_string(kMaxMacroEvents) + " left out";
    DebugLog("macro import from %s: %s\n", path.c_str(), result.detail.c_str());
  }
  return result;
}

MacroResult CMacroStore::Export(int index, const std::string& path) {
  if (m_folder.empty()) return Refused(MacroError::NoFolder);
  const CMacroList list = ReadMacroList(m_folder).list;
  const MacroListEntry entry = list.EntryAt(index);
  // The entry is fetched before the index is checked, and an empty identifier or an empty target
  // path is refused alike.
  if (index < 0 || index >= list.Count() || entry.guid.empty() || path.empty())
    return Refused(MacroError::NoSuchMacro);
  MacroFileParse parse = ReadMacroFile(MacroFilePath(m_folder, entry.guid));
  Json::Value document;
  if (parse.ok()) {
    document = NormalisedMacroDocument(parse);
  } else if (parse.error == MacroFileError::Missing) {
    // Never saved: exported as the empty macro it loads as.
    document = MacroFileDocument(entry.name, entry.guid, {});
  } else {
    return NotAMacro(parse);
  }
  // The dropped-event count is passed on, but unlike Import no truncation message is set.
  if (int error = SaveJsonFile(path, document); error != 0) return WriteFailed(error);
  MacroResult result;
  result.index = index;
  result.name = entry.name;
  result.droppedEvents = parse.droppedEvents;
  return result;
}

MacroResult CMacroStore::Rename(int index, const std::string& name) {
  if (m_folder.empty()) return Refused(MacroError::NoFolder);
  MacroListFile file = ReadMacroList(m_folder);
  if (index < 0 || index >= file.list.Count()) return Refused(MacroError::NoSuchMacro);
  // The name rules are checked in this order, so a name that breaks several gets the first fault's
  // message.
  switch (CheckMacroName(name)) {
    case MacroNameCheck::LeadingSpace:
      return Refused(MacroError::LeadingSpace, index, kMacroMessageLeadingSpace);
    case MacroNameCheck::Empty:
      return Refused(MacroError::EmptyName, index, kMacroMessageEmptyName);
    case MacroNameCheck::Ampersand:
      return Refused(MacroError::Ampersand, index, kMacroMessageAmpersand);
    case MacroNameCheck::Ok:
      break;
  }
  // Its own name in other letters counts too: such a rename changes nothing.
  if (MacroNameInUse(file.list.Names(), name)) return Refused(MacroError::NameTaken, index);
  // Only the list changes; the macro file still holds its old name until the next Save writes the
  // entry's name into it.
  file.list.SetNameAt(index, name);
  if (int error = WriteMacroList(m_folder, file.list, file.state); error != 0)
    return WriteFailed(error);
  MacroResult result;
  result.index = index;
  result.name = name;
  return result;
}

MacroResult CMacroStore::Delete(int index) {
  if (m_folder.empty()) return Refused(MacroError::NoFolder);
  MacroListFile file = ReadMacroList(m_folder);
  if (index < 0 || index >= file.list.Count()) return Refused(MacroError::NoSuchMacro);
  // The identifier is copied before RemoveAt, because the entry is gone afterwards.
  const std::string guid = file.list.EntryAt(index).guid;
  file.list.RemoveAt(index);
  // The list first: should it fail, the macro is still listed and its file still there.
  if (int error = WriteMacroList(m_folder, file.list, file.state); error != 0)
    return WriteFailed(error);
  bool shared = false;
  // Checked against the entries left after the removal, so the deleted entry itself never counts
  // as a second owner.
  for (const MacroListEntry& entry : file.list.Entries()) shared = shared || entry.guid == guid;
  const std::string path = MacroFilePath(m_folder, guid);
  if (shared) {
    // Lists written before identifiers were made unique can name one file twice.
    DebugLog("macro file %s is named by another macro too and is kept\n", path.c_str());
  } else if (!path.empty()) {
    const int error = FileBackend().Remove(path);
    // ENOENT is expected for a macro that was never saved, since Add writes no file; other
    // failures are only logged, as the list is already written.
    if (error != 0 && error != ENOENT)
      DebugLog("macro file %s cannot be removed: %s\n", path.c_str(), std::strerror(error));
  }
  MacroResult result;
  // For example deleting the only macro gives -1, any other delete gives 0.
  result.index = file.list.Count() > 0 ? 0 : -1;
  return result;
}

MacroResult CMacroStore::Save(int index, const std::vector<MacroEvent>& events) {
  if (m_folder.empty()) return Refused(MacroError::NoFolder);
  const CMacroList list = ReadMacroList(m_folder).list;
  const MacroListEntry entry = list.EntryAt(index);
  if (index < 0 || index >= list.Count() || entry.guid.empty())
    return Refused(MacroError::NoSuchMacro);
  // Only the first kMaxMacroEvents events are checked and written; a bad kind past that point is
  // dropped with the rest rather than refused.
  const size_t kept = std::min(events.size(), kMaxMacroEvents);
  for (size_t i = 0; i < kept; ++i) {
    // Bit 7 of the kind marks a press in the keyboard's memory; such a file would not load.
    if (events[i].type > kMaxMacroEventType) {
      MacroResult result = Refused(MacroError::BadEvent, index);
      result.detail = "event " + std::to_string(i) + " has kind " + std::to_string(events[i].type);
      return result;
    }
  }
  const std::vector<MacroEvent> saved(events.begin(), events.begin() + kept);
  const std::string path = MacroFilePath(m_folder, entry.guid);
  if (int error = WriteMacroFile(path, MacroFileDocument(entry.name, entry.guid, saved));
      error != 0) {
    return WriteFailed(error);
  }
  MacroResult result;
  result.index = index;
  result.name = entry.name;
  // For example kMaxMacroEvents + 2 events give 2 here and the truncation message.
  result.droppedEvents = events.size() - kept;
  if (result.droppedEvents > 0) {
    result.messageId = kMacroMessageTruncated;
    result.detail = std::to_string(result.droppedEvents) + " events beyond " +
                    std::to_string(kMaxMacroEvents) + " left out";
  }
  return result;
}

std::optional<std::vector<MacroEvent>> CMacroStore::Load(int index) const {
  if (m_folder.empty()) return std::nullopt;
  // An empty identifier, as EntryAt gives for an index outside the list, loads nothing.
  const std::string guid = ReadMacroList(m_folder).list.EntryAt(index).guid;
  if (guid.empty()) return std::nullopt;
  return LoadMacroEvents(m_folder, guid);
}

}  // namespace korvalen
