// Runs the real plexbar and plexbar5 programs in a scratch directory.
#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "driver/test_programs.h"

namespace fs = std::filesystem;
using namespace test_programs;

TEST(PlexbarBinary, LowerCaseMenuFileInASubdirectory) {
  Scratch s;
  fs::create_directory(s.dir / "menus");
  spit(s.dir / "menus/main.mnu", workedMenu());
  Result r = runProgram("plexbar", {"menus/main"}, s.dir);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "Plexbar 4.0 processing MENUS/MAIN.BBS");
  EXPECT_EQ(entries(s.dir / "menus"), (std::vector<std::string>{"MAIN.BBS", "main.mnu"}));
}

TEST(PlexbarBinary, MissingMenuFile) {
  Scratch s;
  spit(s.dir / "MAIN.BBS", "old");
  Result r = runProgram("plexbar", {"main"}, s.dir);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("Filename MAIN.MNU not found\n"), std::string::npos);
  EXPECT_EQ(readWholeFile(s.dir / "MAIN.BBS"), "old");
}

TEST(PlexbarBinary, ReadOnlyDisplayFileIsKept) {
  for (std::string program : {"plexbar", "plexbar5"}) {
    Scratch s;
    spit(s.dir / "MAIN.MNU", workedMenu());
    spit(s.dir / "MAIN.BBS", "old");
    chmod((s.dir / "MAIN.BBS").c_str(), 0444);
    Result r = runProgram(program, {"main"}, s.dir);
    EXPECT_EQ(r.status, 5) << program;
    std::string expected = program == "plexbar" ? "Runtime error 005 at 0001:0025.\n" : "Runtime error     5 at 0001:0025.";
    EXPECT_EQ(r.out.substr(r.out.find("Runtime")), expected) << program;
    EXPECT_EQ(readWholeFile(s.dir / "MAIN.BBS"), "old");
    EXPECT_EQ(entries(s.dir), (std::vector<std::string>{"MAIN.BBS", "MAIN.MNU"}));
  }
}

TEST(PlexbarBinary, NamesAreNeverInterpretedByAShell) {
  Scratch s;
  std::string name = "a b;$(touch x)..";
  spit(s.dir / (name + ".MNU"), workedMenu());
  Result r = runProgram("plexbar", {name}, s.dir);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(fs::exists(s.dir / "A B;$(TOUCH X)...BBS"));
  EXPECT_FALSE(fs::exists(s.dir / "x"));
}
