#pragma once
// The file system behind the file seam.
//
// Atomic writes go through a temporary file beside the target, named after the writer's process
// id and held under an advisory lock until it has been renamed into place. A temporary file
// whose writer is gone (its process no longer runs and nothing holds its lock) is left over from
// a killed save; RemoveStaleTempFiles removes those.

#include "common/FileBackend.h"

namespace korvalen {

class PosixFileBackend : public IFileBackend {
 public:
  FileRead Read(const std::string& path, size_t maxBytes) override;
  int WriteAtomically(const std::string& path, std::string_view bytes) override;
  int MoveWithoutReplacing(const std::string& from, const std::string& to) override;
  int CopyWithoutReplacing(const std::string& from, const std::string& to) override;
  int Remove(const std::string& path) override;
  FileKind KindOf(const std::string& path) override;
  std::vector<std::string> List(const std::string& folder) override;
  int MakeFolders(const std::string& folder) override;
  int RemoveStaleTempFiles(const std::string& folder) override;
};

}  // namespace korvalen
