#include "common/DataFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "common/DebugLog.h"

namespace korvalen {
namespace {

namespace fs = std::filesystem;

std::mutex& FolderMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& ProgramFolderOverride() {
  static std::string folder;
  return folder;
}

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

bool IsFolder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

std::string ExecutableFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return WithSlash(fs::current_path(ec).string());
  return WithSlash(exe.parent_path().string());
}

std::string EnsureFolder(const std::string& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) DebugLog("create folder %s: %s\n", folder.c_str(), ec.message().c_str());
  return folder;
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

}  // namespace

std::string ProgramFolderFor(const std::string& executableFolder) {
  const fs::path exeFolder(executableFolder);
  if (!IsFolder(exeFolder / "skin")) {
    fs::path shared = (exeFolder / ".." / "share" / "korvalen").lexically_normal();
    if (IsFolder(shared / "skin")) return WithSlash(shared.string());
  }
  return WithSlash(executableFolder);
}

std::string ProgramFolder() {
  std::lock_guard lock(FolderMutex());
  if (!ProgramFolderOverride().empty()) return ProgramFolderOverride();
  static const std::string folder = ProgramFolderFor(ExecutableFolder());
  return folder;
}

void SetProgramFolderForTesting(const std::string& folder) {
  std::lock_guard lock(FolderMutex());
  ProgramFolderOverride() = folder.empty() ? std::string() : WithSlash(folder);
}

std::string DefaultDataFolder() {
  return ProgramFolder() + "DefaultData/";
}

std::string UserDataFolder() {
  // Relative values are invalid for XDG variables and are ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::string base = (xdg && xdg[0] == '/') ? std::string(xdg) : HomeFolder() + "/.local/share";
  return EnsureFolder(WithSlash(base) + "KORVALEN/");
}

std::string KindDataFolder(const std::string& kindName) {
  return EnsureFolder(UserDataFolder() + kindName + "/");
}

std::string TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return WithSlash(tmp && *tmp ? tmp : "/tmp");
}

}  // namespace korvalen
