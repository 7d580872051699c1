#pragma once
// Files kept in memory behind the file seam: the same rules as the file system (folders must
// exist, a folder or special file is never read or written over, renames refuse to replace)
// without any disk access. The fuzz targets run on it, and tests use it to meet a failing write
// on demand.

#include <map>
#include <mutex>
#include <set>

#include "common/FileBackend.h"

namespace korvalen {

class MemoryFileBackend : public IFileBackend {
 public:
  MemoryFileBackend();

  FileRead Read(const std::string& path, size_t maxBytes) override;
  int WriteAtomically(const std::string& path, std::string_view bytes) override;
  int MoveWithoutReplacing(const std::string& from, const std::string& to) override;
  int CopyWithoutReplacing(const std::string& from, const std::string& to) override;
  int Remove(const std::string& path) override;
  FileKind KindOf(const std::string& path) override;
  std::vector<std::string> List(const std::string& folder) override;
  int MakeFolders(const std::string& folder) override;
  int RemoveStaleTempFiles(const std::string& folder) override;

  // Something that is neither file nor folder (as a FIFO is); reading it gives NotRegular.
  void AddSpecial(const std::string& path);
  // Writes to `path` fail with `error` (0 lets them succeed again).
  void FailWrites(const std::string& path, int error);
  // Removes everything but the root.
  void Clear();

 private:
  struct Node {
    FileKind kind = FileKind::Regular;
    std::string bytes;
  };
  static std::string Normal(const std::string& path);
  static std::string ParentOf(const std::string& normal);
  bool FolderExists(const std::string& normal) const;

  mutable std::mutex m_mutex;
  std::map<std::string, Node> m_nodes;
  std::map<std::string, int> m_failingWrites;
};

}  // namespace korvalen
