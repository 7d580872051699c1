/*
 * Implements the file seam with POSIX calls on the real file system. Reads open without blocking,
 * refuse non-regular files and hold to the size limit even while a file grows. An atomic write
 * creates a temporary file beside the target, writes and syncs it, renames it over the target and
 * then syncs the folder. The temporary file stays flock-ed while in use. RemoveStaleTempFiles
 * deletes only temporary files whose process is gone and whose lock is free. Moves and copies
 * refuse to replace an existing target.
 */
#include "common/PosixFileBackend.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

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

// Join("", "x") gives "x", Join("/", "x") gives "/x" and Join("a", "x") gives "a/x".
std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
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
    // A short write advances past what was written, and the loop sends the rest.
    p += n;
    left -= static_cast<size_t>(n);
  }
  return 0;
}

// Creates a fresh temporary file beside the target; O_EXCL keeps concurrent savers apart.
int CreateTempBeside(const std::string& target, std::string& tempPath) {
  // Shared by every call in the process and atomic, so concurrent saves in several threads each
  // get a new value to combine with the pid.
  static std::atomic<unsigned> counter{0};
  const std::string folder = FolderOf(target);
  const std::string name = NameOf(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = Join(folder, TempFileNameFor(name, ::getpid(), counter++));
    // O_NOFOLLOW refuses a symbolic link at the temporary name; the mode 0666 is reduced by the
    // umask.
    int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    // Only a taken name leads to another attempt; success or any other error returns at once, with
    // errno set on failure.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  // Set so that the caller's errno read reports why all 100 names failed.
  errno = EEXIST;
  return -1;
}

void SyncFolder(const std::string& folder) {
  // fsync needs a descriptor of the folder; if the folder cannot be opened, the sync is simply
  // skipped.
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // best effort: the rename is already visible to readers
  ::close(fd);
}

bool ProcessRuns(long pid) {
  // Zero and negative values are refused because kill would then address a process group rather
  // than one process.
  if (pid <= 0) return false;
  if (pid == static_cast<long>(::getpid())) return true;
  // Signal 0 only checks for existence; EPERM means the process exists but belongs to another
  // user.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

int CopyBytes(const std::string& from, const std::string& to) {
  // O_NONBLOCK keeps the open from waiting on a FIFO; fstat then rejects anything that is not a
  // regular file.
  int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return errno;
  struct stat st {};
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return EINVAL;
  }
  // O_EXCL makes an existing target fail with EEXIST instead of truncating it; the copy takes the
  // source's permission bits.
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
  if (out < 0) {
    int err = errno;
    ::close(in);
    return err;
  }
  int err = 0;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    // End of file (0) or an error ends the loop; err is still 0 only at a clean end.
    if (n <= 0) break;
    err = WriteAll(out, std::string_view(buffer, static_cast<size_t>(n)));
    if (err) break;
  }
  if (!err && ::fsync(out) != 0) err = errno;
  if (::close(out) != 0 && !err) err = errno;
  ::close(in);
  // A partial copy is removed, so no half-written file is left under the target name.
  if (err) ::unlink(to.c_str());
  return err;
}

}  // namespace

FileRead PosixFileBackend::Read(const std::string& path, size_t maxBytes) {
  FileRead result;
  // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    result.error = errno;
    // ENOTDIR means a component of the path is not a folder, so the file cannot exist; it counts
    // as Missing.
    result.state =
        (errno == ENOENT || errno == ENOTDIR) ? FileReadState::Missing : FileReadState::Failed;
    return result;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    result.error = errno;
    result.state = FileReadState::Failed;
  } else if (!S_ISREG(st.st_mode)) {
    result.state = FileReadState::NotRegular;
  } else if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    result.state = FileReadState::TooLarge;
    result.size = static_cast<uint64_t>(st.st_size);
  } else {
    result.state = FileReadState::Ok;
    // The file may grow while it is read: read what is there, and one byte beyond the limit at
    // most to see that it went over.
    const size_t most = maxBytes == SIZE_MAX ? maxBytes : maxBytes + 1;
    // most is maxBytes + 1 except at SIZE_MAX, where adding 1 would wrap to 0; the buffer starts
    // at the size fstat reported and grows only when it is full.
    result.bytes.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    for (;;) {
      if (done == result.bytes.size()) {
        if (done >= most) break;
        // With maxBytes 10, a file stat-ed at 8 bytes that has grown to 20 fills those 8, grows by
        // 3 to most = 11, reads the 3 and stops; done = 11 > 10 then gives TooLarge with size 11.
        result.bytes.resize(done + std::min<size_t>(most - done, 65536));
      }
      ssize_t n = ::read(fd, result.bytes.data() + done, result.bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        result.error = errno;
        result.state = FileReadState::Failed;
        break;
      }
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    // A file that shrank after fstat leaves done below st_size, and the buffer is cut to what was
    // read.
    result.bytes.resize(done);
    if (result.state == FileReadState::Ok && done > maxBytes) {
      result.state = FileReadState::TooLarge;
      result.size = done;
    }
    // Bytes are returned only with Ok.
    if (result.state != FileReadState::Ok) result.bytes.clear();
  }
  ::close(fd);
  return result;
}

int PosixFileBackend::WriteAtomically(const std::string& path, std::string_view bytes) {
  if (path.empty()) return EINVAL;

  struct stat st {};
  bool keepMode = false;
  // lstat looks at the name itself, so a link is seen as a link and not as its target.
  if (::lstat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      DebugLog("WriteFileAtomically %s: a folder is in the way\n", path.c_str());
      return EISDIR;
    }
    // A link is replaced by the file; what it points at may belong to anyone.
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
      DebugLog("WriteFileAtomically %s: not a regular file\n", path.c_str());
      return EINVAL;
    }
    // Only an existing regular file passes its permission bits on; a replaced link or a new file
    // gets 0666 less the umask.
    keepMode = S_ISREG(st.st_mode);
  }

  std::string tempPath;
  int fd = CreateTempBeside(path, tempPath);
  if (fd < 0) {
    int err = errno;
    DebugLog("WriteFileAtomically %s: cannot create a temporary file: %s\n", path.c_str(),
             std::strerror(err));
    return err;
  }
  // Held until the rename: the lock tells a cleaner that this temporary file is still in use.
  ::flock(fd, LOCK_EX | LOCK_NB);

  int err = 0;
  // The bytes are written and fsync-ed before the rename, so the name never points at a file whose
  // content is not yet on disk.
  if (keepMode && ::fchmod(fd, st.st_mode & 07777) != 0) err = errno;
  if (!err) err = WriteAll(fd, bytes);
  if (!err && ::fsync(fd) != 0) err = errno;
  if (!err && ::rename(tempPath.c_str(), path.c_str()) != 0) err = errno;
  // On any failure the temporary file is removed; the target keeps its old content because the
  // rename is the only step that touches it.
  if (err) ::unlink(tempPath.c_str());
  ::close(fd);
  if (err) {
    DebugLog("WriteFileAtomically %s: %s\n", path.c_str(), std::strerror(err));
    return err;
  }
  // Reached only after a successful rename.
  SyncFolder(FolderOf(path));
  return 0;
}

int PosixFileBackend::MoveWithoutReplacing(const std::string& from, const std::string& to) {
  // RENAME_NOREPLACE checks and renames in one step, failing with EEXIST when the target exists.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  int err = errno;
  // EINVAL and ENOSYS mean the kernel or file system lacks the flag; any other error is returned
  // as it is.
  if (err != EINVAL && err != ENOSYS) return err;
  // File systems without the exclusive rename: check, then rename.
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int PosixFileBackend::CopyWithoutReplacing(const std::string& from, const std::string& to) {
  // A second name for the same file costs nothing; the original is only ever replaced whole.
  if (::link(from.c_str(), to.c_str()) == 0) return 0;
  // The linked name keeps the old content, because WriteAtomically puts a new file under the name
  // instead of changing the old one.
  int err = errno;
  // A byte copy would fail the same way on EEXIST and ENOENT, so those are returned; other link
  // failures, such as a file system without hard links, fall back to copying the bytes.
  if (err == EEXIST || err == ENOENT) return err;
  return CopyBytes(from, to);
}

int PosixFileBackend::Remove(const std::string& path) {
  // unlink does not remove folders, so a folder comes back as an errno value.
  return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

FileKind PosixFileBackend::KindOf(const std::string& path) {
  struct stat st {};
  // lstat, so a link is reported as Link rather than as what it points at.
  if (::lstat(path.c_str(), &st) != 0) return FileKind::Missing;
  if (S_ISREG(st.st_mode)) return FileKind::Regular;
  if (S_ISDIR(st.st_mode)) return FileKind::Folder;
  if (S_ISLNK(st.st_mode)) return FileKind::Link;
  return FileKind::Other;
}

std::vector<std::string> PosixFileBackend::List(const std::string& folder) {
  std::vector<std::string> names;
  // An empty name means the current folder; a folder that cannot be opened gives an empty list.
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

int PosixFileBackend::MakeFolders(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // An existing folder is no error and gives 0.
  return ec ? ec.value() : 0;
}

int PosixFileBackend::RemoveStaleTempFiles(const std::string& folder) {
  int removed = 0;
  for (const std::string& name : List(folder)) {
    long pid = 0;
    // Names that ParseTempFileName rejects are never touched, nor files whose process still runs.
    if (!ParseTempFileName(name, &pid) || ProcessRuns(pid)) continue;
    const std::string path = Join(folder, name);
    // O_NOFOLLOW makes a link fail to open, so links are skipped.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    // A writer in another process namespace has a pid we cannot see; its lock still shows.
    bool stale = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                 (::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK);
    // A writer's lock makes flock fail with EWOULDBLOCK and keeps the file; a free lock, or a
    // flock failure of another kind, counts as stale. The unlink runs while this process holds the
    // lock, which close releases.
    if (stale && ::unlink(path.c_str()) == 0) {
      ++removed;
      DebugLog("removed the temporary file %s of an interrupted save\n", path.c_str());
    }
    ::close(fd);
  }
  return removed;
}

}  // namespace korvalen
