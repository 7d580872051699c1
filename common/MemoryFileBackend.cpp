/*
 * Simulates a file tree as one map from normalized path to a node: a regular file with its bytes,
 * a folder or a special entry. One mutex guards it. Every public method locks that mutex and works
 * on normalized keys. The private helpers take no lock and run inside those calls. Writes, moves
 * and copies need an existing parent folder, and FailWrites makes chosen writes return an error
 * before any node changes.
 */
#include "common/MemoryFileBackend.h"

#include <cerrno>

namespace korvalen {

MemoryFileBackend::MemoryFileBackend() {
  // Seeds the root "/" and the current folder ".", so paths with one slash or none have a parent
  // folder.
  Clear();
}

// Collapses repeated slashes and drops trailing ones except a lone root: "a//b/" gives "a/b" and
// "//" gives "/". Dot components are kept as they are.
std::string MemoryFileBackend::Normal(const std::string& path) {
  std::string normal;
  normal.reserve(path.size());
  for (char c : path) {
    if (c == '/' && !normal.empty() && normal.back() == '/') continue;
    normal += c;
  }
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

// "a" gives ".", "/a" gives "/" and "a/b" gives "a".
std::string MemoryFileBackend::ParentOf(const std::string& normal) {
  size_t slash = normal.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return normal.substr(0, slash);
}

// Takes no lock: it is called from methods that already hold m_mutex, and locking that
// non-recursive mutex again would deadlock.
bool MemoryFileBackend::FolderExists(const std::string& normal) const {
  auto it = m_nodes.find(normal);
  return it != m_nodes.end() && it->second.kind == FileKind::Folder;
}

void MemoryFileBackend::Clear() {
  std::lock_guard lock(m_mutex);
  m_nodes.clear();
  m_nodes["/"].kind = FileKind::Folder;
  m_nodes["."].kind = FileKind::Folder;
}

FileRead MemoryFileBackend::Read(const std::string& path, size_t maxBytes) {
  std::lock_guard lock(m_mutex);
  FileRead result;
  auto it = m_nodes.find(Normal(path));
  // Leaves the state at FileRead's default and reports ENOENT as the error.
  if (it == m_nodes.end()) {
    result.error = ENOENT;
    return result;
  }
  // Folders and special entries both read as NotRegular.
  if (it->second.kind != FileKind::Regular) {
    result.state = FileReadState::NotRegular;
  } else if (it->second.bytes.size() > maxBytes) {
    result.state = FileReadState::TooLarge;
    result.size = it->second.bytes.size();
  } else {
    result.state = FileReadState::Ok;
    result.bytes = it->second.bytes;
  }
  return result;
}

int MemoryFileBackend::WriteAtomically(const std::string& path, std::string_view bytes) {
  std::lock_guard lock(m_mutex);
  const std::string normal = Normal(path);
  if (normal.empty()) return EINVAL;
  // Checked first, so a configured failure leaves the existing node untouched, as a failed atomic
  // write on disk does.
  if (auto failing = m_failingWrites.find(normal); failing != m_failingWrites.end())
    return failing->second;
  if (!FolderExists(ParentOf(normal))) return ENOENT;
  auto it = m_nodes.find(normal);
  if (it != m_nodes.end() && it->second.kind == FileKind::Folder) return EISDIR;
  // Special entries are refused, as the disk backend refuses non-regular files.
  if (it != m_nodes.end() && it->second.kind != FileKind::Regular) return EINVAL;
  Node& node = m_nodes[normal];
  node.kind = FileKind::Regular;
  node.bytes.assign(bytes.data(), bytes.size());
  return 0;
}

int MemoryFileBackend::MoveWithoutReplacing(const std::string& from, const std::string& to) {
  std::lock_guard lock(m_mutex);
  const std::string source = Normal(from);
  const std::string target = Normal(to);
  auto it = m_nodes.find(source);
  if (it == m_nodes.end() || !FolderExists(ParentOf(target))) return ENOENT;
  if (m_nodes.count(target)) return EEXIST;
  // A folder moves with everything below it.
  std::map<std::string, Node> moved;
  for (auto node = m_nodes.begin(); node != m_nodes.end();) {
    const std::string& name = node->first;
    // The "/" keeps names that share a prefix apart: moving "a" takes "a/x" but not "ab".
    if (name == source || name.starts_with(source + "/")) {
      // Renamed nodes collect in a separate map, so the loop never meets keys it has just added;
      // merge then inserts them all.
      moved[target + name.substr(source.size())] = std::move(node->second);
      node = m_nodes.erase(node);
    } else {
      ++node;
    }
  }
  m_nodes.merge(moved);
  return 0;
}

int MemoryFileBackend::CopyWithoutReplacing(const std::string& from, const std::string& to) {
  std::lock_guard lock(m_mutex);
  const std::string target = Normal(to);
  auto it = m_nodes.find(Normal(from));
  if (it == m_nodes.end() || !FolderExists(ParentOf(target))) return ENOENT;
  if (it->second.kind != FileKind::Regular) return EINVAL;
  if (m_nodes.count(target)) return EEXIST;
  // Copies the node by value, so a later write to either path leaves the other as it was.
  m_nodes[target] = it->second;
  return 0;
}

int MemoryFileBackend::Remove(const std::string& path) {
  std::lock_guard lock(m_mutex);
  auto it = m_nodes.find(Normal(path));
  if (it == m_nodes.end()) return ENOENT;
  // Special entries can be removed; folders cannot, empty or not.
  if (it->second.kind == FileKind::Folder) return EISDIR;
  m_nodes.erase(it);
  return 0;
}

FileKind MemoryFileBackend::KindOf(const std::string& path) {
  std::lock_guard lock(m_mutex);
  auto it = m_nodes.find(Normal(path));
  return it == m_nodes.end() ? FileKind::Missing : it->second.kind;
}

std::vector<std::string> MemoryFileBackend::List(const std::string& folder) {
  std::lock_guard lock(m_mutex);
  std::vector<std::string> names;
  const std::string normal = Normal(folder.empty() ? "." : folder);
  if (!FolderExists(normal)) return names;
  const std::string prefix = normal == "/" ? normal : normal + "/";
  // Keys under one folder are contiguous in the ordered map, so the walk starts at the prefix and
  // stops at the first key without it.
  for (auto it = m_nodes.lower_bound(prefix); it != m_nodes.end(); ++it) {
    const std::string& name = it->first;
    if (!name.starts_with(prefix)) break;
    std::string_view rest = std::string_view(name).substr(prefix.size());
    // Only direct children count: with "a/x", "a/y" and "a/y/z" present, List("a") gives "x" and
    // "y".
    if (!rest.empty() && rest.find('/') == std::string_view::npos) names.emplace_back(rest);
  }
  return names;
}

int MemoryFileBackend::MakeFolders(const std::string& folder) {
  std::lock_guard lock(m_mutex);
  const std::string normal = Normal(folder);
  if (normal.empty()) return 0;
  size_t at = 0;
  for (;;) {
    // Searching from at + 1 skips a leading slash, so "/a/b" creates "/a" then "/a/b" and never
    // the root; "a/b" gives "a" then "a/b".
    size_t slash = normal.find('/', at + 1);
    const std::string level = normal.substr(0, slash);
    if (!level.empty()) {
      auto it = m_nodes.find(level);
      if (it == m_nodes.end()) {
        m_nodes[level].kind = FileKind::Folder;
      } else if (it->second.kind != FileKind::Folder) {
        // Levels created before the conflicting one stay in place.
        return ENOTDIR;
      }
    }
    if (slash == std::string::npos) return 0;
    at = slash;
  }
}

int MemoryFileBackend::RemoveStaleTempFiles(const std::string&) {
  // Writes here are whole at once and leave no temporary files.
  return 0;
}

void MemoryFileBackend::AddSpecial(const std::string& path) {
  std::lock_guard lock(m_mutex);
  Node& node = m_nodes[Normal(path)];
  node.kind = FileKind::Other;
  // Replaces whatever node was there and needs no parent folder.
  node.bytes.clear();
}

void MemoryFileBackend::FailWrites(const std::string& path, int error) {
  std::lock_guard lock(m_mutex);
  // Zero removes the entry, so writes to that path succeed again.
  if (error == 0) {
    m_failingWrites.erase(Normal(path));
  } else {
    m_failingWrites[Normal(path)] = error;
  }
}

}  // namespace korvalen
