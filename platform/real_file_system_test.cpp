#include "platform/real_file_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

namespace {

struct TempDir {
  std::string path;
  TempDir() {
    char buf[] = "/tmp/plexbar-fs-XXXXXX";
    path = mkdtemp(buf);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
};

}  // namespace

TEST(RealFileSystem, ReplaceWritesAndKeepsNoTemporaryFile) {
  TempDir dir;
  RealFileSystem fs;
  std::string file = dir.path + "/MAIN.BBS";
  ASSERT_TRUE(fs.replaceFile(file, std::string("a\0b", 3)).ok());
  ASSERT_TRUE(fs.replaceFile(file, "second").ok());
  std::string contents;
  ASSERT_TRUE(fs.readFile(file, &contents).ok());
  EXPECT_EQ(contents, "second");
  EXPECT_EQ(fs.listDirectory(dir.path), std::vector<std::string>{"MAIN.BBS"});
}

TEST(RealFileSystem, StatAndErrors) {
  TempDir dir;
  RealFileSystem fs;
  std::string file = dir.path + "/ro";
  ASSERT_TRUE(fs.replaceFile(file, "x").ok());
  chmod(file.c_str(), 0444);
  FileStat st = fs.stat(file);
  EXPECT_TRUE(st.exists);
  EXPECT_TRUE(st.readOnly);
  EXPECT_TRUE(fs.stat(dir.path).isDirectory);
  EXPECT_FALSE(fs.stat(dir.path + "/none").exists);

  std::string contents;
  EXPECT_EQ(fs.readFile(dir.path + "/none", &contents).code, 2);
  EXPECT_EQ(fs.readFile(dir.path + "/no/such", &contents).code, 2);
  EXPECT_EQ(fs.readFile(file + "/below", &contents).code, 3);
  IoStatus d = fs.readFile(dir.path, &contents);
  EXPECT_EQ(d.code, 5);
  EXPECT_EQ(d.op, FileOp::Open);
  EXPECT_EQ(fs.replaceFile(dir.path + "/no/such/file", "x").code, 2);
  EXPECT_EQ(fs.removeFile(dir.path + "/none").code, 2);
}
