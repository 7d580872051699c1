/*
 * Resolves the folders the program reads its shipped files from and keeps the user's data in, each
 * returned with a trailing "/". ProgramFolder is worked out once from where the executable sits,
 * unless a test override is set; the override and that first resolution share one mutex. Per-user
 * folders come from an absolute XDG variable or from the home folder, and are created when first
 * asked for. Without a home, UserDataFolder and KindDataFolder return "" instead of choosing a
 * shared place.
 */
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

// Guards the testing override and the one-time resolution in ProgramFolder.
std::mutex& FolderMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& ProgramFolderOverride() {
  static std::string folder;
  return folder;
}

// Adds "/" only when it is missing, so "/a" and "/a/" both give "/a/", and an empty text gives
// "/".
std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

bool IsFolder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// Reads the /proc/self/exe link to find the running binary. When the link cannot be read, the
// current working folder is used instead.
std::string ExecutableFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return WithSlash(fs::current_path(ec).string());
  return WithSlash(exe.parent_path().string());
}

// A failed creation is only logged, and the name is returned anyway.
std::string EnsureFolder(const std::string& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) DebugLog("create folder %s: %s\n", folder.c_str(), ec.message().c_str());
  return folder;
}

// $name when it is an absolute folder (XDG variables with relative values are invalid and
// ignored), else `fallback` under the home folder, else "".
std::string XdgBase(const char* name, const char* fallback) {
  const char* xdg = std::getenv(name);
  if (xdg && xdg[0] == '/') return WithSlash(xdg);
  // HomeFolder already ends in "/", so "/home/u/" + ".config/" gives "/home/u/.config/".
  std::string home = HomeFolder();
  return home.empty() ? std::string() : home + fallback;
}

}  // namespace

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return WithSlash(home);
  // The password database knows the home of a session started without one (services, sudo -i).
  std::string folder;
  // When sysconf gives no size (-1), a 16384-byte buffer is used instead.
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string buffer(size > 0 ? static_cast<size_t>(size) : 16384u, '\0');
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && found->pw_dir[0] == '/') {
    folder = WithSlash(found->pw_dir);
  }
  if (folder.empty()) DebugLog("no home folder: HOME is unset and the user has no entry\n");
  return folder;
}

std::string ConfigFolder() {
  return XdgBase("XDG_CONFIG_HOME", ".config/");
}

std::string ProgramFolderFor(const std::string& executableFolder) {
  const fs::path exeFolder(executableFolder);
  // For "/usr/bin/" with no "skin" folder, this tries "/usr/share/korvalen/". That folder is used
  // only when it has a "skin" folder of its own; otherwise the executable's folder is kept.
  if (!IsFolder(exeFolder / "skin")) {
    fs::path shared = (exeFolder / ".." / "share" / "korvalen").lexically_normal();
    if (IsFolder(shared / "skin")) return WithSlash(shared.string());
  }
  return WithSlash(executableFolder);
}

std::string ProgramFolder() {
  std::lock_guard lock(FolderMutex());
  if (!ProgramFolderOverride().empty()) return ProgramFolderOverride();
  // Worked out on the first call that finds no override. An override set later still wins, because
  // it is checked first.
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
  std::string base = XdgBase("XDG_DATA_HOME", ".local/share/");
  // Without a home there is no folder of the user's own; a shared one would let others read or
  // replace the user's files.
  if (base.empty()) return {};
  return EnsureFolder(base + "KORVALEN/");
}

std::string KindDataFolder(const std::string& kindName) {
  std::string user = UserDataFolder();
  // For kind "Mouse" this gives "<data>/KORVALEN/Mouse/".
  return user.empty() ? std::string() : EnsureFolder(user + kindName + "/");
}

std::string TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  // TMPDIR is used exactly as given, with no check that it is absolute.
  return WithSlash(tmp && *tmp ? tmp : "/tmp");
}

}  // namespace korvalen
