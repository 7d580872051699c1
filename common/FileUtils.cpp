#include "common/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "common/DebugLog.h"

namespace korvalen {
namespace {

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Full write of a buffer, retrying on interrupted and partial writes.
int WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return 0;
}

// Creates a fresh temporary file beside the target; O_EXCL keeps concurrent savers apart.
int CreateTempBeside(const std::string& target, std::string& tempPath) {
  static std::atomic<unsigned> counter{0};
  const std::string base = FolderOf(target) + "/." + NameOf(target) + ".tmp-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = base + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // best effort: the rename is already visible to readers
  ::close(fd);
}

}  // namespace

std::string ReadJsonText(const std::string& path) {
  errno = 0;
  FILE* file = std::fopen(path.c_str(), "rb");
  DebugLog("readjsonFile 错误吗：：%d\n", file ? 0 : errno);
  if (!file) return {};

  std::string text;
  struct stat st {};
  if (::fstat(::fileno(file), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    text.resize(static_cast<size_t>(st.st_size));
    if (std::fread(text.data(), 1, text.size(), file) != text.size()) text.clear();
  }
  std::fclose(file);
  return text;
}

Json::Value LoadJsonFile(const std::string& path) {
  const std::string text = ReadJsonText(path);
  Json::Value root;
  Json::Reader reader;
  try {
    if (!reader.parse(text, root)) {
      DebugLog("LoadJsonFile %s: %s\n", path.c_str(), reader.getFormattedErrorMessages().c_str());
      return Json::Value();
    }
  } catch (const std::exception& error) {
    // jsoncpp throws on documents nested too deeply; such a file is as unusable as a broken one.
    DebugLog("LoadJsonFile %s: %s\n", path.c_str(), error.what());
    return Json::Value();
  }
  return root;
}

int WriteFileAtomically(const std::string& path, std::string_view bytes) {
  if (path.empty()) return EINVAL;

  // Through a symbolic link the file it points at is replaced, not the link.
  std::string target = path;
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    DebugLog("WriteFileAtomically %s: not a regular file\n", path.c_str());
    return EISDIR;
  }

  std::string tempPath;
  int fd = CreateTempBeside(target, tempPath);
  if (fd < 0) {
    int err = errno;
    DebugLog("WriteFileAtomically %s: cannot create a temporary file: %s\n", path.c_str(),
             std::strerror(err));
    return err;
  }

  int err = 0;
  if (exists && ::fchmod(fd, st.st_mode & 07777) != 0) err = errno;
  if (!err) err = WriteAll(fd, bytes);
  if (!err && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  if (!err && ::rename(tempPath.c_str(), target.c_str()) != 0) err = errno;
  if (err) {
    ::unlink(tempPath.c_str());
    DebugLog("WriteFileAtomically %s: %s\n", path.c_str(), std::strerror(err));
    return err;
  }
  SyncFolder(FolderOf(target));
  return 0;
}

int SaveJsonFile(const std::string& path, const Json::Value& value) {
  std::string text = value.toStyledString();
  text += '\n';
  int result = WriteFileAtomically(path, text);
  if (result != 0) DebugLog("SaveJsonFile %s failed: %d\n", path.c_str(), result);
  return result;
}

std::string MakeTimestamp() {
  return MakeTimestamp(std::chrono::system_clock::now());
}

std::string MakeTimestamp(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  auto sinceEpoch = duration_cast<milliseconds>(when.time_since_epoch());
  auto seconds = floor<std::chrono::seconds>(sinceEpoch);
  int millis = static_cast<int>((sinceEpoch - seconds).count());
  std::time_t t = static_cast<std::time_t>(seconds.count());
  std::tm local{};
  ::localtime_r(&t, &local);
  char text[64];
  std::snprintf(text, sizeof text, "%d_%02d_%02d_%02d_%02d_%02d_%03d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, millis);
  return text;
}

std::string FileTitleOf(const std::string& path) {
  std::string name = NameOf(path);
  if (name == "." || name == "..") return name;
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace korvalen
