#include "platform/directory_watch.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace plexbar {

namespace {

struct TempDir {
  std::string path;
  TempDir() {
    char buf[] = "/tmp/plexbar-watch-XXXXXX";
    path = mkdtemp(buf);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
};

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

}  // namespace

// The same changes seen by the system's notices and by polling: a file made,
// written again, renamed over, removed; and quiet when nothing happens.
TEST(DirectoryWatch, SeesEachKindOfChange) {
  for (bool polling : {false, true}) {
    SCOPED_TRACE(polling ? "polling" : "notices");
    TempDir dir;
    std::unique_ptr<DirectoryWatch> watch =
        polling ? pollDirectory(dir.path, 20) : watchDirectory(dir.path);
    ASSERT_NE(watch, nullptr);
    EXPECT_FALSE(watch->waitForChange(50));
    writeFile(dir.path + "/plexbars.cfg", "N_HEADER 14\n");
    EXPECT_TRUE(watch->waitForChange(5000));
    writeFile(dir.path + "/new", "N_HEADER 12 and more\n");
    std::filesystem::rename(dir.path + "/new", dir.path + "/plexbars.cfg");
    EXPECT_TRUE(watch->waitForChange(5000));
    std::filesystem::remove(dir.path + "/plexbars.cfg");
    EXPECT_TRUE(watch->waitForChange(5000));
    // Everything seen so far is reported once.
    while (watch->waitForChange(100)) {
    }
    EXPECT_FALSE(watch->waitForChange(50));
  }
}

// DIR renamed away and another made in its place: the watch notices, and
// from then on watches the new one, which is what DIR's name stands for.
TEST(DirectoryWatch, FollowsADirectoryReplaced) {
  for (bool polling : {false, true}) {
    SCOPED_TRACE(polling ? "polling" : "notices");
    TempDir dir;
    std::string watched = dir.path + "/bbs";
    std::filesystem::create_directory(watched);
    writeFile(watched + "/MAIN.MNU", "old");
    std::unique_ptr<DirectoryWatch> watch =
        polling ? pollDirectory(watched, 20) : watchDirectory(watched);
    ASSERT_NE(watch, nullptr);
    std::filesystem::rename(watched, dir.path + "/old");
    std::filesystem::create_directory(watched);
    EXPECT_TRUE(watch->waitForChange(5000));
    while (watch->waitForChange(100)) {
    }
    writeFile(watched + "/plexbars.cfg", "N_HEADER 14\n");
    EXPECT_TRUE(watch->waitForChange(5000));
    while (watch->waitForChange(100)) {
    }
    writeFile(dir.path + "/old/plexbars.cfg", "N_HEADER 14\n");
    EXPECT_FALSE(watch->waitForChange(300));
  }
}

TEST(DirectoryWatch, NoDirectoryNoWatch) {
  EXPECT_EQ(watchDirectory("/nonexistent/plexbar"), nullptr);
  EXPECT_EQ(pollDirectory("/nonexistent/plexbar", 20), nullptr);
}

}  // namespace plexbar
