#pragma once
// The seam under every file the program keeps: user data, settings and profiles are read and
// written through one backend. The real one works on the file system (PosixFileBackend); a
// build that has to run many times a second (the fuzz targets) or a test that needs a failure
// on demand puts another in its place with SetFileBackend.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen {

enum class FileReadState {
  Ok,
  Missing,     // no such file (or a folder on the way is missing)
  NotRegular,  // a folder, FIFO, device or socket: never read, it could block or never end
  TooLarge,    // longer than the caller's limit
  Failed,      // any other error (permissions, I/O); `error` holds the errno value
};

struct FileRead {
  FileReadState state = FileReadState::Missing;
  std::string bytes;  // the whole file when Ok, otherwise empty
  int error = 0;      // errno value of the failure, 0 when there was none
  uint64_t size = 0;  // the size found when TooLarge
};

enum class FileKind { Missing, Regular, Folder, Link, Other };

class IFileBackend {
 public:
  virtual ~IFileBackend() = default;

  // The whole file, following links, refusing anything that is not a regular file and anything
  // longer than maxBytes.
  virtual FileRead Read(const std::string& path, size_t maxBytes) = 0;
  // Replaces `path` so that readers see the old or the new bytes, never a mix. A link at `path`
  // is replaced itself; the file it points at is left alone. Returns 0 or an errno value.
  virtual int WriteAtomically(const std::string& path, std::string_view bytes) = 0;
  // Renames `from` to `to` unless `to` exists (EEXIST). Returns 0 or an errno value.
  virtual int MoveWithoutReplacing(const std::string& from, const std::string& to) = 0;
  // Makes `to` (which must not exist) hold what `from` holds now, leaving `from` in place.
  virtual int CopyWithoutReplacing(const std::string& from, const std::string& to) = 0;
  virtual int Remove(const std::string& path) = 0;
  // What is at `path` itself (a link is not followed).
  virtual FileKind KindOf(const std::string& path) = 0;
  // Names in a folder (without "." and ".."); empty when it cannot be listed.
  virtual std::vector<std::string> List(const std::string& folder) = 0;
  // Creates the folder and its parents. Returns 0 or an errno value.
  virtual int MakeFolders(const std::string& folder) = 0;
  // Removes temporary files of atomic writes in `folder` whose writer is gone; returns how many.
  virtual int RemoveStaleTempFiles(const std::string& folder) = 0;
};

// The backend in use; the file system unless SetFileBackend put another in its place.
IFileBackend& FileBackend();
// Replaces the backend (nullptr restores the file system). The caller keeps ownership and must
// restore the real one before the replacement goes away; meant to be called while no other
// thread touches files.
void SetFileBackend(IFileBackend* backend);

// Temporary files of atomic writes are "." + file name + ".tmp-" + writer's pid + "-" + number,
// beside the file they replace.
std::string TempFileNameFor(std::string_view fileName, long pid, unsigned number);
// True for such a name; `pid` receives the writer's process id.
bool ParseTempFileName(std::string_view name, long* pid);

}  // namespace korvalen
