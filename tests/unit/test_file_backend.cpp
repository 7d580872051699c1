// The file seam: the file system and the files in memory keep the same rules, so that what runs
// on one (the fuzz target, tests that need a failing write) holds on the other.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>

#include "common/MemoryFileBackend.h"
#include "common/PosixFileBackend.h"

namespace korvalen {
namespace {

// Each contract test runs twice, with true for the in-memory backend and false for a new temporary
// folder on disk, so one test body shows that both backends give the same results and the same
// errno codes.
class FileBackendContract : public ::testing::TestWithParam<bool> {
 protected:
  // Both branches make root end in "/" so that tests can append bare names. The "sub" folder made
  // here is what the NotRegular, Folder and EISDIR checks rely on. MakeFolders must also create
  // root itself, or every later write fails with ENOENT.
  void SetUp() override {
    if (GetParam()) {
      backend = std::make_unique<MemoryFileBackend>();
      root = "/mem/root/";
    } else {
      // mkdtemp rewrites the X characters in place, so the array must be writable; afterwards
      // pattern holds the real folder name.
      char pattern[] = "/tmp/korvalen-backend-XXXXXX";
      ASSERT_NE(::mkdtemp(pattern), nullptr);
      disk = pattern;
      backend = std::make_unique<PosixFileBackend>();
      root = disk + "/root/";
    }
    ASSERT_EQ(backend->MakeFolders(root + "sub"), 0);
  }
  // disk is set only in the file-system case, so the memory backend leaves nothing to remove. The
  // error_code overload keeps a failed cleanup from throwing.
  void TearDown() override {
    if (!disk.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(disk, ec);
    }
  }
  // The results are sorted because no order from List is relied on, and the expected vectors below
  // are in sorted order.
  std::vector<std::string> Listed(const std::string& folder) {
    std::vector<std::string> names = backend->List(folder);
    std::sort(names.begin(), names.end());
    return names;
  }

  std::unique_ptr<IFileBackend> backend;
  std::string disk;
  std::string root;
};

TEST_P(FileBackendContract, ReadsWritesAndRefusesAlike) {
  IFileBackend& files = *backend;
  EXPECT_EQ(files.Read(root + "a", 100).state, FileReadState::Missing);
  ASSERT_EQ(files.WriteAtomically(root + "a", "first"), 0);
  ASSERT_EQ(files.WriteAtomically(root + "a", "second"), 0);
  FileRead read = files.Read(root + "a", 100);
  EXPECT_EQ(read.state, FileReadState::Ok);
  EXPECT_EQ(read.bytes, "second");
  // With a limit of 3, the six-byte "second" is refused as TooLarge, yet size still reports all 6
  // bytes.
  EXPECT_EQ(files.Read(root + "a", 3).state, FileReadState::TooLarge);
  EXPECT_EQ(files.Read(root + "a", 3).size, 6u);
  EXPECT_EQ(files.Read(root + "sub", 100).state, FileReadState::NotRegular);
  EXPECT_EQ(files.KindOf(root + "a"), FileKind::Regular);
  EXPECT_EQ(files.KindOf(root + "sub"), FileKind::Folder);
  EXPECT_EQ(files.KindOf(root + "none"), FileKind::Missing);

  EXPECT_EQ(files.WriteAtomically(root + "none/x", "x"), ENOENT);
  EXPECT_EQ(files.WriteAtomically(root + "sub", "x"), EISDIR);
  EXPECT_EQ(files.WriteAtomically("", "x"), EINVAL);
  EXPECT_EQ(files.MakeFolders(root + "a/b"), ENOTDIR);

  ASSERT_EQ(files.WriteAtomically(root + "b", "bee"), 0);
  EXPECT_EQ(files.MoveWithoutReplacing(root + "a", root + "b"), EEXIST);
  EXPECT_EQ(files.CopyWithoutReplacing(root + "a", root + "b"), EEXIST);
  EXPECT_EQ(files.MoveWithoutReplacing(root + "none", root + "c"), ENOENT);
  ASSERT_EQ(files.CopyWithoutReplacing(root + "a", root + "copy"), 0);
  ASSERT_EQ(files.MoveWithoutReplacing(root + "a", root + "moved"), 0);
  EXPECT_EQ(files.Read(root + "copy", 100).bytes, "second");
  EXPECT_EQ(files.Read(root + "moved", 100).bytes, "second");
  // The copy stays what it was when the original is replaced.
  ASSERT_EQ(files.WriteAtomically(root + "moved", "third"), 0);
  EXPECT_EQ(files.Read(root + "copy", 100).bytes, "second");

  EXPECT_EQ(Listed(root), (std::vector<std::string>{"b", "copy", "moved", "sub"}));
  EXPECT_EQ(files.Remove(root + "b"), 0);
  // A second Remove of the same name gives ENOENT, not 0.
  EXPECT_EQ(files.Remove(root + "b"), ENOENT);
  EXPECT_EQ(Listed(root), (std::vector<std::string>{"copy", "moved", "sub"}));
  EXPECT_TRUE(files.List(root + "none").empty());
  // Run on a folder that holds only the entries listed above, it returns 0.
  EXPECT_EQ(files.RemoveStaleTempFiles(root), 0);
}

// The name generator gives the readable suffixes Memory and FileSystem instead of parameter
// indexes.
INSTANTIATE_TEST_SUITE_P(Backends, FileBackendContract, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Memory" : "FileSystem"; });

// FailWrites(path, code) makes writes to that path return code and leaves the file absent; code 0
// lifts the failure. AddSpecial makes an entry that is neither a file nor a folder, and Clear
// removes folders too.
TEST(MemoryFileBackend, FailsWritesOnDemandAndHoldsSpecialFiles) {
  MemoryFileBackend files;
  ASSERT_EQ(files.MakeFolders("/m"), 0);
  files.FailWrites("/m/x", ENOSPC);
  EXPECT_EQ(files.WriteAtomically("/m/x", "x"), ENOSPC);
  EXPECT_EQ(files.KindOf("/m/x"), FileKind::Missing);
  files.FailWrites("/m/x", 0);
  EXPECT_EQ(files.WriteAtomically("/m/x", "x"), 0);
  files.AddSpecial("/m/fifo");
  EXPECT_EQ(files.Read("/m/fifo", 100).state, FileReadState::NotRegular);
  EXPECT_EQ(files.WriteAtomically("/m/fifo", "x"), EINVAL);
  files.Clear();
  EXPECT_EQ(files.KindOf("/m"), FileKind::Missing);
}

}  // namespace
}  // namespace korvalen
