/*
 * Runs readInputFile against a fake file system: each refusal must return false with its exact
 * message, and a file as long as the limit must still be read whole.
 */
#include "platform/input_file.h"

#include <gtest/gtest.h>

#include "testsupport/fake_file_system.h"

namespace plexbar {

TEST(InputFile, RefusesWhatIsNoFileOfItsKind) {
  FakeFileSystem fs;
  fs.addFile("MAIN.MNU", "12345");
  fs.addFile("LOCKED.MNU", "12345");
  fs.faults.push_back({FileOp::Open, "LOCKED.MNU", 5});
  fs.addDirectory("MENUS");
  fs.addSpecial("TTY");
  struct Case {
    const char* path;
    size_t limit;
    const char* err;
  };
  const Case cases[] = {
      {"", 5, "main: not found"},
      {"MENUS", 5, "main: is a directory"},
      {"TTY", 5, "main: not a regular file"},
      {"LOCKED.MNU", 5, "main: Permission denied"},
      {"MAIN.MNU", 4, "main: larger than 4 bytes, which no compiled menu is"},
  };
  // The name "main" differs from every path in the table, so a message that showed the path
  // instead would fail. MAIN.MNU holds 5 bytes: limit 4 refuses it here, while limit 5 reads it in
  // the next test.
  for (const Case& c : cases) {
    std::string bytes, err;
    EXPECT_FALSE(readInputFile(fs, "main", c.path, c.limit, "compiled menu", &bytes, &err))
        << c.path;
    EXPECT_EQ(err, c.err);
  }
}

TEST(InputFile, ReadsAFileAtItsLimitWhole) {
  FakeFileSystem fs;
  fs.addFile("MAIN.MNU", "12345");
  std::string bytes, err;
  ASSERT_TRUE(readInputFile(fs, "main", "MAIN.MNU", 5, "compiled menu", &bytes, &err)) << err;
  EXPECT_EQ(bytes, "12345");
}

}  // namespace plexbar
