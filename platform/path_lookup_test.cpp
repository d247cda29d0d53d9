#include "platform/path_lookup.h"

#include <gtest/gtest.h>

#include "testsupport/fake_file_system.h"

namespace plexbar {

TEST(PathLookup, FindsEntriesWhateverTheCase) {
  FakeFileSystem fs;
  fs.addFile("main.mnu", "");
  fs.addFile("Menus/Files.Mnu", "");
  fs.addFile("menus/FILES.MNU", "");  // an exact match wins over a case-insensitive one
  fs.addDirectory("subdir");
  fs.addFile("odd*name?", "");

  struct {
    const char* asked;
    const char* found;
    bool directory = false;
  } cases[] = {
      {"MAIN.MNU", "main.mnu"},
      {"main.mnu", "main.mnu"},
      {"MENUS/FILES.MNU", "Menus/Files.Mnu"},
      {"menus/FILES.MNU", "menus/FILES.MNU"},
      {"SUBDIR", "subdir", true},  // a directory counts as existing
      {"M*", ""},                  // no wildcard matching
      {"ODD*NAME?", "odd*name?"},  // wildcards are ordinary characters
      {"NOSUCH.MNU", ""},
      {"NOSUCH/MAIN.MNU", ""},
      {"", ""},
  };
  for (auto c : cases) {
    EXPECT_EQ(findEntry(fs, c.asked), c.found) << c.asked;
    // What the lookup saw of the entry it found, asked for once.
    FileStat st;
    st.exists = !*c.found;
    findEntry(fs, c.asked, &st);
    EXPECT_EQ(st.exists, *c.found != '\0') << c.asked;
    EXPECT_EQ(st.isDirectory, c.directory) << c.asked;
  }
  EXPECT_TRUE(fileExists(fs, "Main.Mnu"));
  EXPECT_FALSE(fileExists(fs, "MAIN.BBS"));
}

TEST(PathLookup, CreateResolvesDirectoriesAndKeepsTheName) {
  FakeFileSystem fs;
  fs.addFile("bbs/menus/main.mnu", "");
  EXPECT_EQ(pathForCreate(fs, "BBS/MENUS/MAIN.BBS"), "bbs/menus/MAIN.BBS");
  EXPECT_EQ(pathForCreate(fs, "MAIN.BBS"), "MAIN.BBS");
  EXPECT_EQ(pathForCreate(fs, "NOSUCH/MAIN.BBS"), "NOSUCH/MAIN.BBS");
}

TEST(PathLookup, TheNameAsTypedWinsThenCapitalsThenByteOrder) {
  FakeFileSystem fs;
  fs.addFile("menus/good.mnu", "");
  fs.addFile("Menus/GOOD.MNU", "");
  fs.addFile("MENUS/Good.Mnu", "");
  struct {
    const char* asked;
    const char* found;
  } cases[] = {
      {"menus/good.mnu", "menus/good.mnu"}, {"Menus/GOOD.MNU", "Menus/GOOD.MNU"},
      {"menus/GOOD.MNU", "menus/good.mnu"},  // exact directory; the file in any case
      {"Menus/good.mnu", "Menus/GOOD.MNU"},  // in capitals
      {"mEnUs/good.mnu", "MENUS/Good.Mnu"},  // in capitals: MENUS
      {"MENUS/good.MNU", "MENUS/Good.Mnu"},
  };
  for (auto c : cases) EXPECT_EQ(findEntry(fs, c.asked), c.found) << c.asked;

  FakeFileSystem mixed;
  mixed.addFile("menus/x", "");
  mixed.addFile("Menus/x", "");
  EXPECT_EQ(findEntry(mixed, "mENUS/x"),
            "Menus/x");  // neither as typed nor in capitals: first in byte order
  EXPECT_EQ(pathForCreate(mixed, "menus/X.BBS"), "menus/X.BBS");
  EXPECT_EQ(pathForCreate(mixed, "Menus/X.BBS"), "Menus/X.BBS");
}

}  // namespace plexbar
