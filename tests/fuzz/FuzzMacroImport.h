#pragma once
// One fuzz round over the macro-file import. Shared by the libFuzzer target and the unit test
// that replays the seed corpus (tests/fuzz/corpus/macro) with the regular compiler.
//
// The input is a file the user imports into a device folder that already holds one macro. The
// import either refuses it, leaving every file of the folder as it was, or adds exactly one
// macro whose events are those the file holds (at most the limit), and whose file, exported and
// imported again, gives the same events. The same bytes as a macro list must read without harm.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/FileUtils.h"
#include "common/MemoryFileBackend.h"
#include "macro/MacroFile.h"
#include "macro/MacroLimits.h"
#include "macro/MacroList.h"
#include "macro/MacroNaming.h"
#include "macro/MacroStore.h"

namespace korvalen::fuzz {

struct MacroImportOutcome {
  std::string broken;     // the first broken rule, "" when every rule held
  bool imported = false;  // the import added a macro
};

inline std::map<std::string, std::string> FuzzMacroFolder(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const std::string& name : FileBackend().List(folder))
    files[name] = FileBackend().Read(folder + name, ~size_t{0}).bytes;
  return files;
}

inline void FuzzMacroClear(const std::string& folder) {
  FileBackend().MakeFolders(folder);
  for (const std::string& name : FileBackend().List(folder)) FileBackend().Remove(folder + name);
}

// `dir` is an existing folder ending with "/"; the round uses dev/, in/ and list/ inside it.
inline MacroImportOutcome MacroImportRound(const uint8_t* data, size_t size,
                                           const std::string& dir) {
  MacroImportOutcome outcome;
  auto broken = [&](const char* rule) {
    outcome.broken = rule;
    return outcome;
  };
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string dev = dir + "dev/";
  const std::string in = dir + "in/";
  const std::string list = dir + "list/";
  for (const std::string& folder : {dev, in, list}) FuzzMacroClear(folder);

  // The bytes as a macro list: any element reads, and no identifier leaves the folder.
  FileBackend().WriteAtomically(list + kMacroListFileName, text);
  for (const MacroListEntry& entry : LoadMacroList(list)) {
    if (!entry.guid.empty() && !IsValidMacroId(entry.guid)) return broken("unsafe identifier");
    LoadMacroEvents(list, entry.guid);
  }

  CMacroStore store;
  store.SetFolder(dev);
  store.SetClock([] { return std::chrono::system_clock::time_point(std::chrono::hours(1)); });
  const std::vector<MacroEvent> first = {{10, 4, true, 12}, {10, 4, false, 0}};
  if (!store.Add().ok() || !store.Save(0, first).ok()) return broken("setup failed");
  const auto before = FuzzMacroFolder(dev);

  FileBackend().WriteAtomically(in + "input.mac", text);
  const MacroFileParse expected =
      size > kMaxMacroFileBytes ? MacroFileParse{} : ParseMacroFileText(text);
  const MacroResult result = store.Import(in + "input.mac");
  if (!result.ok()) {
    if (FuzzMacroFolder(dev) != before) return broken("a refused import changed the folder");
    if (result.error != MacroError::NotAMacro) return broken("refused for another reason");
    if (size > kMaxMacroFileBytes) {
      if (result.fileError != MacroFileError::TooLarge) return broken("large file not refused");
    } else if (expected.ok() || result.fileError != expected.error) {
      return broken("refusal differs from the parse");
    }
    return outcome;
  }
  outcome.imported = true;
  if (!expected.ok() || size > kMaxMacroFileBytes) return broken("a bad file was imported");
  const std::vector<MacroListEntry> entries = store.List();
  if (entries.size() != 2 || result.index != 1) return broken("not exactly one macro added");
  if (entries[1].name != result.name || CheckMacroName(result.name) != MacroNameCheck::Ok ||
      MacroNameInUse({entries[0].name}, result.name)) {
    return broken("imported name breaks the rules");
  }
  if (store.Load(0) != first) return broken("the other macro changed");
  const auto events = store.Load(1);
  if (!events || *events != expected.events || events->size() > kMaxMacroEvents)
    return broken("imported events differ");
  if (result.droppedEvents != expected.droppedEvents) return broken("cut not reported");

  // What the program wrote is in its own form: read and written again, the same bytes.
  const std::string copy = store.FilePathAt(1);
  const std::string written = FileBackend().Read(copy, ~size_t{0}).bytes;
  if (StyledJsonText(NormalisedMacroDocument(ReadMacroFile(copy))) + "\n" != written)
    return broken("written file is not stable");
  if (!store.Export(1, in + "again.mac").ok()) return broken("export failed");
  const MacroResult again = store.Import(in + "again.mac");
  if (!again.ok() || store.Load(again.index) != events) return broken("re-import differs");
  return outcome;
}

// The fuzz target's round: on files in memory.
inline int FuzzMacroImportOnce(const uint8_t* data, size_t size) {
  static MemoryFileBackend* memory = [] {
    auto* backend = new MemoryFileBackend;
    backend->MakeFolders("/fuzz");
    return backend;
  }();
  SetFileBackend(memory);
  if (!MacroImportRound(data, size, "/fuzz/").broken.empty()) __builtin_trap();
  return 0;
}

}  // namespace korvalen::fuzz
