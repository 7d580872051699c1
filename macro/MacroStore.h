#pragma once
// A device's macro folder: "macro.config" and one identifier + ".mac" file per macro, and the
// operations on them (add, import, export, rename, delete, save, load). Every change reads the
// list, changes it and writes it back whole; a macro's file is written before the list names it
// and removed only after the list has let it go, so a kill at any moment leaves no listed macro
// pointing at another macro's file. Refused operations change nothing.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "macro/MacroEvent.h"
#include "macro/MacroFile.h"
#include "macro/MacroList.h"

namespace korvalen {

enum class MacroError {
  None,
  NoFolder,      // no folder was given
  NoSuchMacro,   // the index is not one of the list's, its identifier is unusable, or no path
  LimitReached,  // the list holds kMaxMacros macros already
  LeadingSpace,  // rename: the name starts with a space
  EmptyName,     // rename: nothing but white space
  Ampersand,     // rename: the name holds "&"
  NameTaken,     // rename: a macro has the name already (letter case ignored); nothing changed
  NotAMacro,     // import, export: the file is no macro file (see fileError)
  BadEvent,      // save: an event's kind is beyond 0..127
  WriteFailed,   // a file could not be written; the list and the files are as they were
};

struct MacroResult {
  MacroError error = MacroError::None;
  int index = -1;         // the macro concerned; after a delete, the macro to select (or -1)
  std::string name;       // add, import, rename: the macro's name afterwards
  std::string messageId;  // the message the panel shows (MacroMessages.h); "" for none
  MacroFileError fileError = MacroFileError::None;  // import, export: why the file was refused
  std::string detail;                               // import, export, save: where and why, in words
  size_t droppedEvents = 0;  // import, save: events beyond kMaxMacroEvents that were left out
  int osError = 0;           // errno value of a failed write
  bool ok() const { return error == MacroError::None; }
};

class CMacroStore {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  // The device's folder; a "/" is added when missing.
  void SetFolder(const std::string& folder);
  const std::string& Folder() const { return m_folder; }
  // The clock identifiers are made from (the system clock when none is given).
  void SetClock(Clock clock) { m_clock = std::move(clock); }

  std::vector<MacroListEntry> List() const;
  std::string FilePathAt(int index) const;

  // A new macro "macro_" + n (the smallest free n); no file is written until its first save.
  MacroResult Add();
  // A copy of the macro file at `path`, named after the file (or 2, 3, ... when that is taken).
  // The file is read once, checked and written in the program's form; a file that is no macro
  // file is refused before anything is written, and so is an import at the limit (without a
  // message).
  MacroResult Import(const std::string& path);
  // Writes macro `index` to `path` as an importable macro file (an unsaved macro as an empty
  // one).
  MacroResult Export(int index, const std::string& path);
  MacroResult Rename(int index, const std::string& name);
  // Removes macro `index` and its file; the result's index is the first remaining macro. A file
  // that another entry names too is left in place.
  MacroResult Delete(int index);
  // Writes the macro file of `index` with the entry's name and identifier; more than
  // kMaxMacroEvents events are cut to the limit and reported.
  MacroResult Save(int index, const std::vector<MacroEvent>& events);
  // The events of macro `index`; nullopt when its file is missing or no macro file.
  std::optional<std::vector<MacroEvent>> Load(int index) const;

 private:
  std::string NewMacroId(const CMacroList& list) const;
  // Appends {name, id} to `list`, writes it and returns the result of the whole operation.
  MacroResult WriteWithEntry(MacroListFile& file, const std::string& name, const std::string& id);

  std::string m_folder;
  Clock m_clock;
};

}  // namespace korvalen
