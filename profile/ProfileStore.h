#pragma once
// A device's profile folder: "ProfileList.ini" and one profileUUID + ".Json" file per profile,
// and the operations on them (open, select, add, copy, import, delete, rename, export, reset).
// Every list change re-reads the list, changes it and writes it back whole; a profile's file is
// written before the list names it and removed only after the list has let it go, so a kill at
// any moment leaves every listed profile with its file.

#include <json/json.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "profile/ProfileFiles.h"
#include "profile/ProfileList.h"

namespace korvalen {

enum class ProfileError {
  None,
  NoFolder,       // no user folder was given
  NoSuchProfile,  // the index is not one of the list's (or an export has no path)
  LimitReached,   // the list holds kMaxProfiles profiles already
  LastProfile,    // the only profile cannot be deleted
  NameTaken,      // rename: another profile has the name (letter case ignored)
  NameBlank,      // rename: nothing but white space
  NotAProfile,    // import: not a profile document, or too large, or no regular file
  NoDefaults,     // reset: the default profile cannot be read
  WriteFailed,    // a file could not be written; the list and the files are as they were
};

struct ProfileResult {
  ProfileError error = ProfileError::None;
  int index = -1;   // the profile made, or the profile selected afterwards
  int osError = 0;  // errno value of a failed write
  bool ok() const { return error == ProfileError::None; }
};

// What opening the folder found and mended.
struct ProfileOpenReport {
  ProfileListCleaning cleaning;
  bool listUnusable = false;  // the list could not be read; it was kept aside as ".corrupt"
  std::string listCopy;       // where the original list was kept when cleaning changed it
  int relisted = 0;           // well-formed profile files that no entry named, listed again
  bool created = false;       // the list was empty and got "profile1"
  int staleTempFiles = 0;     // temporary files of interrupted saves that were removed
};

class CProfileStore {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  static constexpr int kMaxProfiles = CProfileList::kMaxProfiles;
  static constexpr size_t kMaxImportBytes = kMaxProfileFileBytes;
  // Fifty entries with long names fit many times over.
  static constexpr size_t kMaxListBytes = 1024u * 1024u;
  static constexpr const char* kProfileExtension = ".Json";

  // The device's user folder; a "/" is added when missing.
  void SetFolder(const std::string& folder);
  const std::string& Folder() const { return m_folder; }
  // The clock identifiers are made from (the system clock when none is given).
  void SetClock(Clock clock) { m_clock = std::move(clock); }

  // Start-up: creates the folder, removes what interrupted saves left, reads and cleans the list
  // and gives an empty one "profile1". When the list had to be cleaned (or could not be read),
  // the original is kept aside and the well-formed profile files that no entry names are listed
  // again. The result's index is the recorded selection.
  ProfileResult Open(ProfileOpenReport* report = nullptr);

  // The list as last read or written.
  const CProfileList& List() const { return m_list; }
  std::string ListPath() const;
  std::string FilePathOf(const std::string& id) const;
  // The file of entry `index`; "" outside the list.
  std::string FilePathAt(int index) const;

  // Records the selection. The profile's file is made to carry the entry's name and identifier
  // (created when missing), so that the device loads, and exports, a complete profile.
  ProfileResult Select(int index);
  // A new, empty profile "profile" + n (the smallest free n), which becomes the selection.
  ProfileResult Add();
  // A copy of profile `source` named source + " copy" (+ " copy" ...); the selection stays.
  ProfileResult Copy(int source);
  // A profile document from `path`, named after the file (x, x(1), x(1)(2) ...); the selection
  // stays. Files that are no profile documents are refused before anything is written.
  ProfileResult Import(const std::string& path);
  // Removes profile `index` and its file; the result's index is the new selection (the profile
  // before it, or the new first).
  ProfileResult Delete(int index);
  // Renames profile `index` in the list and in its file.
  ProfileResult Rename(int index, const std::string& name);
  // Writes profile `index` to `path`, with its name and identifier, as an importable document.
  ProfileResult Export(int index, const std::string& path);
  // Replaces profile `index` by the default profile, keeping its name, its identifier and the
  // user's custom equaliser presets.
  ProfileResult Reset(int index, const std::string& defaultPath);

 private:
  // The list on disk when it names the same profiles as the model, else the model: a list
  // changed or broken behind this store's back would make the indexes point at other profiles.
  // `onDisk` tells whether the list came from the file.
  CProfileList ReadList(bool* onDisk = nullptr) const;
  int WriteList(const CProfileList& list);
  std::string NewProfileId(const CProfileList& list) const;
  ProfileResult AppendProfile(const std::string& name, Json::Value document, bool select);
  // Lists well-formed profile files of the folder that no entry names; returns how many.
  int RelistUnlistedFiles(CProfileList& list) const;
  // Gives the profile's file the entry's name and identifier; false when it has no file.
  bool EnsureNameAndId(const CProfileList& list, int index);

  std::string m_folder;
  Clock m_clock;
  CProfileList m_list;
};

}  // namespace korvalen
