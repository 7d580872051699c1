#include "profile/ProfileFiles.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <exception>

#include "common/DebugLog.h"
#include "common/FileUtils.h"

namespace korvalen {
namespace {

bool IsBlank(std::string_view text) {
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Moves `from` to `to` unless `to` exists. Returns 0 or an errno value (EEXIST when taken).
int MoveWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  int err = errno;
  if (err != EINVAL && err != ENOSYS) return err;
  // File systems without the exclusive rename: check, then rename.
  if (Exists(to)) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

ProfileFile ParseProfileText(std::string_view text) {
  ProfileFile file;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  if (IsBlank(text)) return file;
  Json::Value value;
  Json::Reader reader;
  bool parsed = false;
  try {
    parsed = reader.parse(text.data(), text.data() + text.size(), value, false);
    if (!parsed) file.error = reader.getFormattedErrorMessages();
  } catch (const std::exception& e) {
    file.error = e.what();
  }
  if (!parsed) {
    file.state = ProfileFileState::Unusable;
    return file;
  }
  if (value.isNull()) return file;
  if (!value.isObject()) {
    file.state = ProfileFileState::Unusable;
    file.error = "the document is not an object";
    return file;
  }
  file.state = ProfileFileState::Valid;
  file.document = std::move(value);
  return file;
}

ProfileFile ReadProfileFile(const std::string& path) {
  ProfileFile file = ParseProfileText(ReadJsonText(path));
  if (file.state == ProfileFileState::Unusable) {
    DebugLog("profile file %s cannot be read: %s\n", path.c_str(), file.error.c_str());
  }
  return file;
}

bool KeepUnusableFileAside(const std::string& path) {
  if (path.empty()) return true;
  if (ParseProfileText(ReadJsonText(path)).state != ProfileFileState::Unusable) return true;

  std::string target = path + ".corrupt";
  int err = MoveWithoutReplacing(path, target);
  const std::string stamp = MakeTimestamp();
  for (int n = 0; err == EEXIST && n < 100; ++n) {
    target = path + "." + stamp + (n ? "_" + std::to_string(n) : std::string()) + ".corrupt";
    err = MoveWithoutReplacing(path, target);
  }
  if (err != 0) {
    DebugLog("profile file %s cannot be kept aside: %s; it is not overwritten\n", path.c_str(),
             std::strerror(err));
    return false;
  }
  DebugLog("profile file %s cannot be read; kept aside as %s\n", path.c_str(), target.c_str());
  return true;
}

bool WriteProfileFile(const std::string& path, const Json::Value& document) {
  if (path.empty()) return false;
  if (!KeepUnusableFileAside(path)) return false;
  return SaveJsonFile(path, document) == 0;
}

}  // namespace korvalen
