#pragma once
// The four gun files of a folder and what the recoil panel does with them as files: import,
// export and reset. Every target is replaced atomically, and never from itself.

#include <array>
#include <string>

#include "macro/RecoilGunFile.h"

namespace korvalen {

// `folder` (ending with "/") + RecoilGunFileName(gun).
std::string RecoilGunPath(const std::string& folder, int gun);

enum class RecoilCopyError {
  None,
  BadGun,       // gun outside 0..3
  SameFile,     // source and target are one file
  BadSource,    // an imported file that is no readable gun file (see `source`)
  WriteFailed,  // the target could not be written (see `errnoValue`)
};

struct RecoilCopyResult {
  RecoilCopyError error = RecoilCopyError::None;
  RecoilFileError source = RecoilFileError::None;
  int errnoValue = 0;
  bool ok() const { return error == RecoilCopyError::None; }
};

// The file at `path` becomes gun `gun` of `folder` when it is a readable gun file; otherwise
// nothing changes.
RecoilCopyResult ImportRecoilGun(const std::string& folder, int gun, const std::string& path);
// Gun `gun` of `folder` is copied to `path` as it is (a missing file gives an empty one).
RecoilCopyResult ExportRecoilGun(const std::string& folder, int gun, const std::string& path);
// The factory file of `defaultFolder` replaces the user's (a missing one leaves an empty file).
RecoilCopyResult ResetRecoilGun(const std::string& userFolder, const std::string& defaultFolder,
                                int gun);

// The four guns of `folder`, each read and checked.
std::array<RecoilGunRead, kRecoilGunCount> ReadRecoilGuns(const std::string& folder);

}  // namespace korvalen
