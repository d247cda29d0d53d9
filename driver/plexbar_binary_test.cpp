// Runs the real plexbar and plexbar5 programs in a scratch directory.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "testsupport/programs.h"

namespace plexbar {

namespace fs = std::filesystem;
using namespace test_programs;

// The menu is typed and stored in lower case, while the banner and the new display file are in
// capitals. The listing shows that the file still lands in the existing lower-case directory.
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

// A rename needs write permission on the directory, not on the file it replaces, so in this
// writable directory the refusal has to come from the display file's own mode. The final listing
// also shows that no temporary file stays behind.
TEST(PlexbarBinary, ReadOnlyDisplayFileIsKept) {
  for (std::string program : {"plexbar", "plexbar5"}) {
    Scratch s;
    spit(s.dir / "MAIN.MNU", workedMenu());
    spit(s.dir / "MAIN.BBS", "old");
    chmod((s.dir / "MAIN.BBS").c_str(), 0444);
    Result r = runProgram(program, {"main"}, s.dir);
    EXPECT_EQ(r.status, 5) << program;
    // plexbar pads the code with zeros to three digits and ends the line; plexbar5 right-aligns it
    // in five columns and writes no line end, so the 5 follows five spaces: one separator and four
    // of padding.
    std::string expected = program == "plexbar" ? "Runtime error 005 at 0001:0025.\n"
                                                : "Runtime error     5 at 0001:0025.";
    EXPECT_EQ(r.err, "plexbar: MAIN.BBS: Permission denied\n" + expected) << program;
    EXPECT_EQ(r.out.find("Runtime"), std::string::npos) << program;
    EXPECT_EQ(readWholeFile(s.dir / "MAIN.BBS"), "old");
    EXPECT_EQ(entries(s.dir), (std::vector<std::string>{"MAIN.BBS", "MAIN.MNU"}));
  }
}

TEST(PlexbarBinary, NamesAreNeverInterpretedByAShell) {
  Scratch s;
  // A shell would split this at the semicolon and run touch x in the scratch directory, so a file
  // x there would betray one. The two final dots belong to the name: with .BBS they make the three
  // dots expected below.
  std::string name = "a b;$(touch x)..";
  spit(s.dir / (name + ".MNU"), workedMenu());
  Result r = runProgram("plexbar", {name}, s.dir);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(fs::exists(s.dir / "A B;$(TOUCH X)...BBS"));
  EXPECT_FALSE(fs::exists(s.dir / "x"));
}

TEST(PlexbarBinary, UsageAndRefusalsOnStandardError) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, err;  // the start of each; "": nothing at all
  } cases[] = {
      {{}, 2, "", "usage: plexbar [--] MENU...\n"},
      {{"--bogus"},
       2,
       "",
       "plexbar: unknown option '--bogus'\nTry 'plexbar --help' for more information.\n"},
      {{"--help"}, 0, "usage: plexbar [--] MENU...\n", ""},
      {{"-V"}, 0, "plexbar (Plexbar) 4.0\n", ""},
  };
  for (const Case& c : cases) {
    Scratch s;
    Result r = runProgram("plexbar", c.args, s.dir);
    std::string shown = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(r.status, c.status) << shown;
    // An empty expectation is compared with the whole stream, because a prefix of length zero
    // would match whatever was printed.
    EXPECT_EQ(c.out.empty() ? r.out : r.out.substr(0, c.out.size()), c.out) << shown;
    EXPECT_EQ(c.err.empty() ? r.err : r.err.substr(0, c.err.size()), c.err) << shown;
    EXPECT_TRUE(entries(s.dir).empty()) << shown;
  }
}

// Both runs print the same banner in capitals, so only the listing of each directory tells which
// one was used. The test needs a file system that tells letter case apart.
TEST(PlexbarBinary, TheDirectoryAsTypedWins) {
  Scratch s;
  for (const char* dir : {"menus", "Menus"}) {
    fs::create_directory(s.dir / dir);
    spit(s.dir / dir / "good.mnu", workedMenu());
  }
  for (const char* dir : {"menus", "Menus"}) {
    Result r = runProgram("plexbar", {std::string(dir) + "/good"}, s.dir);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "Plexbar 4.0 processing MENUS/GOOD.BBS");
    EXPECT_EQ(entries(s.dir / dir), (std::vector<std::string>{"GOOD.BBS", "good.mnu"})) << dir;
  }
  // Written from the same menu, the two display files are alike.
  EXPECT_EQ(readWholeFile(s.dir / "menus/GOOD.BBS"), readWholeFile(s.dir / "Menus/GOOD.BBS"));
}

TEST(PlexbarBinary, SeveralMenusAndAnInterruptThatStopsThemAll) {
  Scratch s;
  spit(s.dir / "MAIN.MNU", workedMenu());
  spit(s.dir / "FILES.MNU", workedMenu());
  Result both = runProgram("plexbar", {"main", "nosuch", "files"}, s.dir);
  EXPECT_EQ(both.status, 2);
  EXPECT_EQ(
      both.err,
      "plexbar: NOSUCH.MNU: No such file or directory\nplexbar: 1 of 3 menus failed: NOSUCH.MNU\n");
  EXPECT_EQ(entries(s.dir),
            (std::vector<std::string>{"FILES.BBS", "FILES.MNU", "MAIN.BBS", "MAIN.MNU"}));

  // The second menu's banner waits on a full standard output until the run
  // is interrupted: the pipe holds 4096 bytes, filled so that the first
  // menu's lines just fit.
  fs::remove(s.dir / "FILES.BBS");
  spit(s.dir / "SECOND.MNU", workedMenu());
  // This run measures how many bytes the first menu prints. Its display file is removed again so
  // that the wait below sees the one made by the interrupted run.
  Result first = runProgram("plexbar", {"main"}, s.dir);
  ASSERT_EQ(first.status, 0);
  size_t firstBytes = first.out.size();
  fs::remove(s.dir / "MAIN.BBS");
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(fcntl(out[1], F_SETPIPE_SZ, 4096), 4096);
  ASSERT_LT(firstBytes, 4096u);
  // If the first menu prints 300 bytes, 3796 bytes of filler leave exactly 300 free: its lines go
  // through and the next write blocks.
  std::string filler(4096 - firstBytes, 'f');
  ASSERT_EQ(write(out[1], filler.data(), filler.size()), static_cast<ssize_t>(filler.size()));
  std::string binary = std::string(PLEXBAR_BINARY_DIR) + "/driver/plexbar";
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(s.dir.c_str()) != 0) _exit(127);
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    execl(binary.c_str(), binary.c_str(), "main", "second", "files", static_cast<char*>(nullptr));
    _exit(127);
  }
  // Unless the parent gives up its write end, the draining read below would never see end of file.
  close(out[1]);
  int wstatus = 0;
  // Both conditions are needed: a full pipe says the first menu's lines are out, and MAIN.BBS says
  // its file is in place. waitpid with WNOHANG returns 0 while the child runs, so a child that
  // ends early fails the test instead of leaving it waiting.
  for (int queued = 0; !(queued == 4096 && fs::exists(s.dir / "MAIN.BBS"));) {
    ASSERT_EQ(waitpid(pid, &wstatus, WNOHANG), 0)
        << "plexbar ended before its output filled the pipe";
    ASSERT_EQ(ioctl(out[0], FIONREAD, &queued), 0);
    usleep(1000);
  }
  kill(pid, SIGINT);
  char drain[4096];
  // Emptying the pipe also frees a writer still blocked on it; the loop ends once the child has
  // exited and its write end is closed.
  while (read(out[0], drain, sizeof drain) > 0) {
  }
  close(out[0]);
  waitpid(pid, &wstatus, 0);
  // The program must turn SIGINT into an ordinary exit with status 255; death by the signal itself
  // would make WIFEXITED false.
  ASSERT_TRUE(WIFEXITED(wstatus));
  EXPECT_EQ(WEXITSTATUS(wstatus), 255);
  EXPECT_EQ(entries(s.dir),
            (std::vector<std::string>{"FILES.MNU", "MAIN.BBS", "MAIN.MNU", "SECOND.MNU"}));
}

// plexbar --check guards a script: 0 clean, 1 something to look at, 2 wrong
// usage; the run's own lines stay out of the report, and no file is made.
TEST(PlexbarBinary, CheckExitStatuses) {
  Scratch s;
  spit(s.dir / "main.mnu", workedMenu());
  spit(s.dir / "clean.cfg", "NHEADER $1E\r\nTWIT_EXPERT\r\n");
  spit(s.dir / "plexbars.cfg", "NHEADR 14\r\nRIP_BUTTONFONT 42\r\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* lastLine;  // of standard output, or of standard error when that is empty
  } cases[] = {
      {{"--check"}, 1, "summary: 2 lines of plexbars.cfg need attention"},
      {{"--check", "--config", "clean.cfg"}, 0, "summary: nothing needs attention"},
      {{"--check", "--config=clean.cfg", "main"}, 0, "summary: nothing needs attention"},
      {{"--check", "--config", "nosuch.cfg"}, 2, "plexbar: nosuch.cfg: not found"},
      {{"--check", "nosuch"}, 2, "plexbar: NOSUCH.MNU: not found"},
      {{"--check", "main", "other"}, 2, "Try 'plexbar --help' for more information."},
  };
  for (const Case& c : cases) {
    Result r = runProgram("plexbar", c.args, s.dir);
    EXPECT_EQ(r.status, c.status) << c.args[1] << "\n" << r.out << r.err;
    std::string text = r.out.empty() ? r.err : r.out;
    // Dropping the final line end lets rfind find the one before the last line. For a single line
    // rfind gives npos, and npos + 1 wraps to 0, so the whole text is compared.
    text.pop_back();
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), c.lastLine) << c.args[1];
    EXPECT_EQ(r.out.find("TWIT users get level"), std::string::npos);
    EXPECT_EQ(r.err.find("warning"), std::string::npos);
  }
  EXPECT_EQ(entries(s.dir), (std::vector<std::string>{"clean.cfg", "main.mnu", "plexbars.cfg"}));
}

}  // namespace plexbar
