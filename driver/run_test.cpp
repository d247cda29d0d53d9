#include "driver/run.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/fake_file_system.h"

namespace {

std::string worked() {
  std::ifstream in(std::string(PLEXBAR_SOURCE_DIR) + "/menu/testdata/WORKED.MNU", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct RunResult {
  int status;
  std::string console;
};

RunResult run(FakeFileSystem& fs, std::vector<std::string> args, Build build = Build::Dos) {
  std::string out;
  Console console{&out};
  int status = runPlexbar(args, fs, console, build);
  return {status, out};
}

}  // namespace

TEST(Run, WritesTheDisplayFileBesideTheMenu) {
  FakeFileSystem fs;
  fs.addFile("main.mnu", worked());
  RunResult r = run(fs, {"main"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.console.substr(0, r.console.find('\n')), "Plexbar 4.0 processing MAIN.BBS");
  EXPECT_TRUE(fs.contentsOf("MAIN.BBS").has_value());
}

TEST(Run, MissingMenuLeavesTheDisplayFileAlone) {
  FakeFileSystem fs;
  fs.addFile("MAIN.BBS", "old");
  RunResult r = run(fs, {"main"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.console,
            "Plexbar 4.0 processing MAIN.BBS\n"
            "plexbars.cfg file not found\n"
            "using default values\n"
            "Filename MAIN.MNU not found\n");
  EXPECT_EQ(fs.contentsOf("MAIN.BBS"), "old");

  FakeFileSystem none;
  RunResult noArgument = run(none, {});
  EXPECT_EQ(noArgument.status, 2);
  EXPECT_EQ(noArgument.console.substr(0, noArgument.console.find('\n')), "Plexbar 4.0 processing .BBS");
}

TEST(Run, MalformedMenuWritesNothing) {
  FakeFileSystem fs;
  fs.addFile("MAIN.MNU", std::string(7, '\0'));
  fs.addFile("MAIN.BBS", "old");
  RunResult r = run(fs, {"main"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.console.find("plexbar: MAIN.MNU: the file ends inside its 16-byte header (7 bytes)\n"),
            std::string::npos);
  EXPECT_EQ(fs.contentsOf("MAIN.BBS"), "old");
}

TEST(Run, ReadOnlyOrDirectoryDisplayFileStopsWithCode5BeforeWriting) {
  for (Build build : {Build::Dos, Build::Os2}) {
    FakeFileSystem fs;
    fs.addFile("MAIN.MNU", worked());
    fs.addFile("main.bbs", "old", /*readOnly=*/true);
    RunResult r = run(fs, {"MAIN"}, build);
    EXPECT_EQ(r.status, 5);
    std::string last = r.console.substr(r.console.rfind("Runtime"));
    EXPECT_EQ(last, build == Build::Dos ? "Runtime error 005 at 0001:0025.\n" : "Runtime error     5 at 0001:0025.");
    EXPECT_EQ(fs.contentsOf("main.bbs"), "old");
    EXPECT_EQ(fs.entries.size(), 2u);
  }
  FakeFileSystem fs;
  fs.addFile("MAIN.MNU", worked());
  fs.addDirectory("MAIN.BBS");
  EXPECT_EQ(run(fs, {"MAIN"}).status, 5);
}

TEST(Run, OldDisplayFileInAnotherCaseIsReplaced) {
  FakeFileSystem fs;
  fs.addFile("MAIN.MNU", worked());
  fs.addFile("main.bbs", "old");
  EXPECT_EQ(run(fs, {"main"}).status, 0);
  EXPECT_FALSE(fs.contentsOf("main.bbs").has_value());
  EXPECT_TRUE(fs.contentsOf("MAIN.BBS").has_value());
}

TEST(Run, EveryFailedWriteStepKeepsTheOldFile) {
  // open, write, close, rename of the new display file
  for (FileOp op : {FileOp::Open, FileOp::Write, FileOp::Close, FileOp::Rename}) {
    FakeFileSystem fs;
    fs.addFile("MAIN.MNU", worked());
    fs.addFile("MAIN.BBS", "old");
    fs.faults.push_back({op, "MAIN.BBS", 101});
    RunResult r = run(fs, {"main"});
    EXPECT_EQ(r.status, 101) << fileOpName(op);
    EXPECT_NE(r.console.find("Runtime error 101 at 0001:"), std::string::npos);
    EXPECT_EQ(fs.contentsOf("MAIN.BBS"), "old");
    EXPECT_EQ(fs.entries.size(), 2u);
  }
}

TEST(Run, RefusesOverlongNamesAndAnswersHelpAndVersion) {
  FakeFileSystem fs;
  RunResult longName = run(fs, {std::string(252, 'a')});
  EXPECT_EQ(longName.status, 1);
  EXPECT_EQ(longName.console, "plexbar: the menu name is longer than 255 bytes\n");
  EXPECT_EQ(run(fs, {std::string(251, 'a')}).status, 2);  // 255 with .MNU: accepted, then not found

  RunResult help = run(fs, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.console.rfind("usage: plexbar MENU", 0), 0u);
  RunResult version = run(fs, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.console, "Plexbar 4.0\n");
  EXPECT_TRUE(fs.log.empty());
}

TEST(Run, BothOutputsSwitchedOffTouchNoFile) {
  FakeFileSystem fs;
  fs.addFile("MAIN.MNU", worked());
  fs.addFile("MAIN.BBS", "old");
  fs.addFile("plexbars.cfg", "NO_ANSI\r\nno_rip\r\n");
  RunResult r = run(fs, {"main"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.console,
            "Plexbar 4.0 processing MAIN.BBS\n"
            "reading plexbars.cfg\n"
            "processing only RIP menus\n"
            "processing only ANSI/AVATAR menus\n"
            "I just do nothing\n");
  EXPECT_EQ(fs.contentsOf("MAIN.BBS"), "old");
  EXPECT_EQ(fs.entries.size(), 3u);
  for (const auto& [op, path] : fs.log)
    EXPECT_TRUE(op != FileOp::Write && op != FileOp::Remove && op != FileOp::Rename) << fileOpName(op) << " " << path;
}
