/*
 * Checks what the in-memory file system leaves behind and reports when an operation fails. A
 * replacement is broken at one operation after another, then reads fail through a missing file, a
 * missing directory, a directory and an injected fault.
 */
#include "testsupport/fake_file_system.h"

#include <gtest/gtest.h>

namespace plexbar {

TEST(FakeFileSystem, ReplaceFileLeavesTheOldFileOnEveryFailure) {
  // Operations are counted from 0, so 0 to 3 are the open, write, close and rename; the flush,
  // index 4, follows the rename and has its own case below.
  for (size_t failAt = 0; failAt < 4; ++failAt) {
    FakeFileSystem fs;
    fs.addFile("MAIN.BBS", "old");
    fs.failIndex = failAt;
    fs.failCode = 101;
    IoStatus s = fs.replaceFile("MAIN.BBS", "new");
    EXPECT_EQ(s.code, 101) << failAt;
    EXPECT_EQ(fs.contentsOf("MAIN.BBS"), "old") << failAt;
    EXPECT_EQ(fs.entries.size(), 1u) << "no temporary file left, failing op " << failAt;
  }
  FakeFileSystem fs;
  EXPECT_TRUE(fs.replaceFile("MAIN.BBS", "new").ok());
  EXPECT_EQ(fs.contentsOf("MAIN.BBS"), "new");
  EXPECT_EQ(fs.log.size(), 5u);  // open, write, close, rename, flush

  // The flush comes after the new file is in place: it fails with a warning.
  FakeFileSystem flush;
  flush.addFile("MAIN.BBS", "old");
  flush.failIndex = 4;
  flush.failCode = 100;
  IoStatus s = flush.replaceFile("MAIN.BBS", "new");
  EXPECT_TRUE(s.ok());
  EXPECT_EQ(
      s.warnings,
      std::vector<std::string>{
          "the new file is in place, but its directory could not be flushed: Input/output error"});
  EXPECT_EQ(flush.contentsOf("MAIN.BBS"), "new");
}

TEST(FakeFileSystem, ReadFailuresNameTheOperation) {
  FakeFileSystem fs;
  fs.addFile("A", "x");
  fs.addDirectory("D");
  std::string contents;
  // X/B differs from B in that its directory is missing too, hence 3 instead of 2.
  EXPECT_EQ(fs.readFile("B", &contents).code, 2);
  EXPECT_EQ(fs.readFile("X/B", &contents).code, 3);
  EXPECT_EQ(fs.readFile("D", &contents).code, 5);
  // The fault names Read alone, so the open still succeeds and the status must carry Read.
  fs.faults.push_back({FileOp::Read, "A", 5});
  IoStatus s = fs.readFile("A", &contents);
  EXPECT_EQ(s.code, 5);
  EXPECT_EQ(s.op, FileOp::Read);
}

}  // namespace plexbar
