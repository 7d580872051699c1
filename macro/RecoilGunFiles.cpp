/*
 * Maps a gun number to its file in a folder and moves whole gun files between folders and outside
 * paths. Every copy goes through CopyWhole, which refuses a source that is the target or one over
 * the size limit, then writes the target with WriteFileAtomically. Only ImportRecoilGun parses the
 * source as a gun file first.
 */
#include "macro/RecoilGunFiles.h"

#include "common/DebugLog.h"
#include "common/FileUtils.h"
#include "common/SameFile.h"

namespace korvalen {

namespace {

bool ValidGun(int gun) {
  return gun >= 0 && gun < kRecoilGunCount;
}

// The whole source (empty when it is missing) replaces the target.
RecoilCopyResult CopyWhole(const std::string& from, const std::string& to) {
  RecoilCopyResult result;
  if (IsSameFile(from, to)) {
    DebugLog("压枪文件: %s 与目标相同, 不复制", from.c_str());
    result.error = RecoilCopyError::SameFile;
    return result;
  }
  const FileRead source = ReadFileBytes(from, kMaxRecoilFileBytes);
  // Only TooLarge stops the copy; for any other read state the target is written with whatever
  // bytes the read returned.
  if (source.state == FileReadState::TooLarge) {
    result.error = RecoilCopyError::BadSource;
    result.source = RecoilFileError::TooLarge;
    return result;
  }
  if (const int error = WriteFileAtomically(to, source.bytes); error != 0) {
    DebugLog("压枪文件: 写入 %s 失败 (%d)", to.c_str(), error);
    result.error = RecoilCopyError::WriteFailed;
    result.errnoValue = error;
  }
  return result;
}

}  // namespace

std::string RecoilGunPath(const std::string& folder, int gun) {
  return folder + RecoilGunFileName(gun);
}

RecoilCopyResult ImportRecoilGun(const std::string& folder, int gun, const std::string& path) {
  RecoilCopyResult result;
  if (!ValidGun(gun)) {
    result.error = RecoilCopyError::BadGun;
    return result;
  }
  const std::string target = RecoilGunPath(folder, gun);
  // Checked before parsing, so importing a gun's own file reports SameFile and not a parse result.
  if (IsSameFile(path, target)) {
    result.error = RecoilCopyError::SameFile;
    return result;
  }
  const RecoilGunRead read = ReadRecoilGunFile(path);
  if (!read.ok()) {
    result.error = RecoilCopyError::BadSource;
    result.source = read.error;
    return result;
  }
  // The source is read once here to validate it and once more by CopyWhole to copy it.
  return CopyWhole(path, target);
}

RecoilCopyResult ExportRecoilGun(const std::string& folder, int gun, const std::string& path) {
  if (!ValidGun(gun)) return {RecoilCopyError::BadGun};
  return CopyWhole(RecoilGunPath(folder, gun), path);
}

RecoilCopyResult ResetRecoilGun(const std::string& userFolder, const std::string& defaultFolder,
                                int gun) {
  if (!ValidGun(gun)) return {RecoilCopyError::BadGun};
  return CopyWhole(RecoilGunPath(defaultFolder, gun), RecoilGunPath(userFolder, gun));
}

std::array<RecoilGunRead, kRecoilGunCount> ReadRecoilGuns(const std::string& folder) {
  std::array<RecoilGunRead, kRecoilGunCount> guns;
  // Each gun is read on its own, so one bad file leaves the other entries untouched.
  for (int g = 0; g < kRecoilGunCount; ++g)
    guns[static_cast<size_t>(g)] = ReadRecoilGunFile(RecoilGunPath(folder, g));
  return guns;
}

}  // namespace korvalen
