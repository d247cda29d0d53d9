/*
 * Checks readRipFonts against a fake file system whose folders hold real .CHR files taken from the
 * source tree, and ripFontSearch against the process environment. addFonts fills a folder through
 * bundled; a test then reads the fonts and looks at the folder chosen or at the error text. Fonts
 * come either from a search list, where the first folder holding them wins, or from a named folder
 * that shuts the list out. The last test changes variables of the whole process, so it first sets
 * or clears each one the search depends on.
 */
#include "picture/rip_fonts.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "testsupport/fake_file_system.h"

namespace plexbar {
namespace {

// In order of font number, from 1: TRIP.CHR becomes chr[1] and BOLD.CHR chr[10].
const char* const kNames[] = {"TRIP.CHR", "LITT.CHR", "SANS.CHR", "GOTH.CHR", "SCRI.CHR",
                              "SIMP.CHR", "TSCR.CHR", "LCOM.CHR", "EURO.CHR", "BOLD.CHR"};

// Reads at most 65536 bytes. A file that cannot be opened gives an empty string and no failure
// here.
std::string bundled(const std::string& name) {
  std::string path = std::string(PLEXBAR_SOURCE_DIR) + "/third_party/RIPtermJS/fonts/" + name;
  FILE* f = fopen(path.c_str(), "rb");
  std::string bytes(1 << 16, '\0');
  bytes.resize(f ? fread(bytes.data(), 1, bytes.size(), f) : 0);
  if (f) fclose(f);
  return bytes;
}

// The ten fonts in `dir`, their names in the letter case given.
void addFonts(FakeFileSystem& fs, const std::string& dir, bool lowerCase = false) {
  fs.addDirectory(dir);
  for (std::string name : kNames) {
    // Read before the name is put in lower case, since the source tree's files are asked for in
    // capitals.
    std::string bytes = bundled(name);
    if (lowerCase)
      for (char& c : name) c = static_cast<char>(tolower(c));
    fs.addFile(dir + "/" + name, bytes);
  }
}

TEST(RipFonts, TheFirstFolderThatHoldsThemOfTheSearch) {
  FakeFileSystem fs;
  fs.addDirectory("empty");
  addFonts(fs, "second", /*lowerCase=*/true);
  addFonts(fs, "third");
  RipFonts fonts;
  std::string err;
  // A searched folder that is missing or empty is passed over without an error. "second" wins over
  // "third" although its file names are in lower case.
  ASSERT_TRUE(readRipFonts(fs, "", {"missing", "empty", "second", "third"}, &fonts, &err)) << err;
  EXPECT_TRUE(fonts.bgi);
  EXPECT_EQ(fonts.folder, "second");
  EXPECT_EQ(fonts.chr[1].name, "TRIP");
  EXPECT_EQ(fonts.chr[10].name, "BOLD");
  EXPECT_TRUE(fonts.chr[2].glyphs['A'].present);
}

TEST(RipFonts, ARipTermFolderAndANamedOne) {
  FakeFileSystem fs;
  fs.addDirectory("RIPTERM");
  addFonts(fs, "RIPTERM/FONTS");
  addFonts(fs, "mine");
  RipFonts fonts;
  std::string err;
  // RIPTERM holds no fonts itself, so the folder reported is the FONTS folder inside it.
  ASSERT_TRUE(readRipFonts(fs, "", {"RIPTERM", "mine"}, &fonts, &err)) << err;
  EXPECT_EQ(fonts.folder, "RIPTERM/FONTS");
  // A folder named is the only one looked in.
  fonts = RipFonts{};
  ASSERT_TRUE(readRipFonts(fs, "mine", {"RIPTERM"}, &fonts, &err)) << err;
  EXPECT_EQ(fonts.folder, "mine");
}

TEST(RipFonts, WhatCannotBeUsedIsSaid) {
  FakeFileSystem fs;
  addFonts(fs, "fonts");
  fs.addDirectory("none");
  fs.addFile("file", "x");
  fs.addDirectory("part");
  fs.addFile("part/TRIP.CHR", bundled("TRIP.CHR"));
  fs.addDirectory("broken");
  for (const char* name : kNames) fs.addFile(std::string("broken/") + name, bundled(name));
  // Takes the place of the good GOTH.CHR just added: the description starts but no 0x1A byte ends
  // it.
  fs.addFile("broken/GOTH.CHR", "PK\x08\x08 no end");
  struct Case {
    std::string named;
    std::vector<std::string> search;
    std::string err;
  } cases[] = {
      {"gone",
       {"fonts"},
       "gone: no such directory (--fonts names the folder of the BGI stroke fonts, *.CHR)"},
      {"file",
       {},
       "file: not a directory (--fonts names the folder of the BGI stroke fonts, *.CHR)"},
      {"none",
       {"fonts"},
       "none: no BGI stroke fonts (TRIP.CHR, LITT.CHR, ...) in it or in its FONTS folder"},
      {"part", {}, "part/LITT.CHR: not there, though the folder holds other BGI stroke fonts"},
      // A folder found holding broken fonts is no reason to look further.
      {"",
       {"broken", "fonts"},
       "broken/GOTH.CHR: the description has no end (0x1A) before the end of the file"},
  };
  for (const Case& c : cases) {
    RipFonts fonts;
    std::string err;
    EXPECT_FALSE(readRipFonts(fs, c.named, c.search, &fonts, &err)) << c.named;
    EXPECT_EQ(err, c.err);
  }
  // A font file that cannot be read.
  fs.faults.push_back({FileOp::Read, "fonts/SCRI.CHR", 5});
  RipFonts fonts;
  std::string err;
  EXPECT_FALSE(readRipFonts(fs, "fonts", {}, &fonts, &err));
  // Compares just the path and its colon, 15 characters, leaving the wording of the cause open.
  EXPECT_EQ(err.substr(0, 15), "fonts/SCRI.CHR:");
}

// Without .CHR files the Hershey fonts stand in, and say where the others
// were looked for.
TEST(RipFonts, HersheyStrokesWhereNoneAreFound) {
  FakeFileSystem fs;
  fs.addDirectory("/usr/share/hershey-fonts");
  fs.addFile("/usr/share/hershey-fonts/rowmant.jhf", "  699  1JZ\n");
  RipFonts fonts;
  std::string err;
  EXPECT_FALSE(readRipFonts(fs, "", {"a", "b"}, &fonts, &err));
  EXPECT_EQ(err,
            "no BGI stroke fonts (.CHR) found (a, b), and the Hershey font standing in for them "
            "cannot be read (the package hershey-fonts-data holds it): "
            "/usr/share/hershey-fonts/rowmans.jhf: No such file or directory");
  for (const char* name :
       {"rowmans", "futural", "gothiceng", "scripts", "scriptc", "rowmand", "futuram", "timesrb"})
    fs.addFile(std::string("/usr/share/hershey-fonts/") + name + ".jhf", "  699  1JZ\n");
  // Starts afresh, so that nothing the failed read left behind can satisfy the checks below.
  fonts = RipFonts{};
  ASSERT_TRUE(readRipFonts(fs, "", {"a", "b"}, &fonts, &err)) << err;
  EXPECT_FALSE(fonts.bgi);
  EXPECT_EQ(fonts.searched, "a, b");
  // The glyph line's one pair, JZ, gives the left and right edges as distances from the letter R:
  // -8 and 8, so a width of 16.
  EXPECT_EQ(fonts.hershey[1].glyphs[' '].width, 16);
}

TEST(RipFonts, TheSearchFollowsTheEnvironment) {
  setenv("PLEXVIEW_FONTS", "/opt/fonts", 1);
  setenv("HOME", "/home/sysop", 1);
  // Cleared so that the defaults are tested, whatever the environment the test runs in.
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_DATA_DIRS");
  EXPECT_EQ(ripFontSearch(), (std::vector<std::string>{
                                 "/opt/fonts", "/home/sysop/.local/share/plexview/fonts",
                                 "/usr/local/share/plexview/fonts", "/usr/share/plexview/fonts"}));
  unsetenv("PLEXVIEW_FONTS");
  setenv("XDG_DATA_HOME", "/data", 1);
  // The empty entry between the colons adds no folder, and the slash ending "/b/" is not doubled
  // in the result.
  setenv("XDG_DATA_DIRS", "/a::/b/", 1);
  EXPECT_EQ(ripFontSearch(), (std::vector<std::string>{"/data/plexview/fonts", "/a/plexview/fonts",
                                                       "/b/plexview/fonts"}));
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_DATA_DIRS");
}

}  // namespace
}  // namespace plexbar
