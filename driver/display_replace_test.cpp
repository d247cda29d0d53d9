// The real plexbar replacing a display file that is more than its bytes: an
// owner, a link, names in other letter cases, a file size limit.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "testsupport/programs.h"

namespace plexbar {

namespace fs = std::filesystem;
using namespace test_programs;

namespace {

// chown takes bare numbers, so no account with these ids has to exist. The two differ, so that an
// owner and a group mixed up would show.
constexpr uid_t kOtherUser = 54321;
constexpr gid_t kOtherGroup = 54322;

// The state of the name itself: lstat does not follow a link, which is what lets the tests below
// see S_ISLNK. When it fails, the test is marked failed and the zeroed struct comes back.
struct stat lstatOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

}  // namespace

// Two folders get the same menu, but only one holds an old display file. The run in the other is
// the reference for the console text and the new bytes.
TEST(DisplayReplace, TheOwnerIsKeptAndTheRunShowsWhatItAlwaysShows) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  Scratch plain, owned;
  for (Scratch* s : {&plain, &owned}) spit(s->dir / "MAIN.MNU", workedMenu());
  spit(owned.dir / "MAIN.BBS", "old");
  ASSERT_EQ(chown((owned.dir / "MAIN.BBS").c_str(), kOtherUser, kOtherGroup), 0);
  // The mode is set after the owner, because chown may clear the set-user-ID and set-group-ID
  // bits.
  ASSERT_EQ(chmod((owned.dir / "MAIN.BBS").c_str(), 06640), 0);
  Result reference = runProgram("plexbar", {"main"}, plain.dir);
  Result r = runProgram("plexbar", {"main"}, owned.dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, reference.out);
  EXPECT_EQ(r.err, reference.err);
  struct stat st = lstatOf(owned.dir / "MAIN.BBS");
  EXPECT_EQ(st.st_uid, kOtherUser);
  EXPECT_EQ(st.st_gid, kOtherGroup);
  // The old mode 06640 without its set-ID bits 06000 is 0640: the permissions carry over to the
  // new contents, the set-ID bits do not.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(readWholeFile(owned.dir / "MAIN.BBS"), readWholeFile(plain.dir / "MAIN.BBS"));
}

TEST(DisplayReplace, ALinkOfAnotherUserOrALoopIsRefusedAndKept) {
  if (geteuid() != 0) GTEST_SKIP() << "a link of another user needs root";
  Scratch s;
  fs::create_directory(s.dir / "menus");
  spit(s.dir / "menus/MAIN.MNU", workedMenu());
  spit(s.dir / "shadow", "root's own");
  chmod((s.dir / "shadow").c_str(), 0600);
  // The target is resolved from the link's own folder, so from menus it names the shadow file one
  // level up.
  ASSERT_EQ(symlink("../shadow", (s.dir / "menus/MAIN.BBS").c_str()), 0);
  // lchown changes the link itself. chown would follow it and give away shadow, and the link would
  // still belong to root, who runs the program.
  ASSERT_EQ(lchown((s.dir / "menus/MAIN.BBS").c_str(), kOtherUser, kOtherUser), 0);
  Result r = runProgram("plexbar", {"menus/main"}, s.dir);
  EXPECT_EQ(r.status, 5);
  // The comparison starts at the message, whatever the run wrote before it. Without a message,
  // find returns npos and substr throws, which also fails the test.
  EXPECT_EQ(r.err.substr(r.err.find("plexbar: ")),
            "plexbar: menus/MAIN.BBS: a link that belongs to neither this user nor the owner of "
            "the file it points to; "
            "it is left as it is\n");
  EXPECT_EQ(readWholeFile(s.dir / "shadow"), "root's own");
  EXPECT_TRUE(S_ISLNK(lstatOf(s.dir / "menus/MAIN.BBS").st_mode));

  // fs::remove takes away the link, not its target. The new link names itself and belongs to root,
  // so this time resolving it fails, not the check of its owner.
  fs::remove(s.dir / "menus/MAIN.BBS");
  ASSERT_EQ(symlink("MAIN.BBS", (s.dir / "menus/MAIN.BBS").c_str()), 0);
  Result loop = runProgram("plexbar", {"menus/main"}, s.dir);
  EXPECT_EQ(loop.status, 3);
  EXPECT_EQ(loop.err,
            "plexbar: menus/MAIN.BBS: Too many levels of symbolic links\nRuntime error 003 at "
            "0001:0010.\n");
  EXPECT_TRUE(S_ISLNK(lstatOf(s.dir / "menus/MAIN.BBS").st_mode));
  EXPECT_EQ(entries(s.dir / "menus"), (std::vector<std::string>{"MAIN.BBS", "MAIN.MNU"}));
}

TEST(DisplayReplace, ALinkInPlaceOfADirectoryOfTheTargetIsJudgedToo) {
  if (geteuid() != 0) GTEST_SKIP() << "a link of another user needs root";
  // Another user's link to their own file, but through their link to root's
  // directory: refused as their link to root's file is.
  Scratch s;
  spit(s.dir / "MAIN.MNU", workedMenu());
  fs::create_directories(s.dir / "theirs");
  fs::create_directories(s.dir / "root");
  spit(s.dir / "root/passwd", "root's own");
  ASSERT_EQ(chown((s.dir / "theirs").c_str(), kOtherUser, kOtherGroup), 0);
  ASSERT_EQ(symlink("../root", (s.dir / "theirs/d").c_str()), 0);
  // The path goes from MAIN.BBS to theirs/d/passwd, and through the link d to root/passwd. Both
  // links are given to the other user below, while the file at the end stays root's.
  ASSERT_EQ(symlink("theirs/d/passwd", (s.dir / "MAIN.BBS").c_str()), 0);
  for (const char* link : {"theirs/d", "MAIN.BBS"})
    ASSERT_EQ(lchown((s.dir / link).c_str(), kOtherUser, kOtherGroup), 0);
  Result r = runProgram("plexbar", {"main"}, s.dir);
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(r.err.substr(r.err.find("plexbar: ")),
            "plexbar: MAIN.BBS: a link that belongs to neither this user nor the owner of the file "
            "it points to; it is left as it is\n");
  EXPECT_EQ(readWholeFile(s.dir / "root/passwd"), "root's own");
  // Nothing was created beside the target either, such as a temporary file.
  EXPECT_EQ(entries(s.dir / "root"), std::vector<std::string>{"passwd"});
}

// The two old names differ only in letter case, so this needs a file system that tells them apart.
// One run must leave just the upper-case one.
TEST(DisplayReplace, AStaleNameInAnotherLetterCaseGoesOnTheNextRun) {
  Scratch s;
  spit(s.dir / "MAIN.MNU", workedMenu());
  spit(s.dir / "MAIN.BBS", "old");
  spit(s.dir / "main.bbs", "stale");
  Result r = runProgram("plexbar", {"main"}, s.dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(entries(s.dir), (std::vector<std::string>{"MAIN.BBS", "MAIN.MNU"}));
}

TEST(DisplayReplace, AFileSizeLimitEndsWithTheWriteError) {
  // ulimit -f 1: the run is not killed by SIGXFSZ but says why it stopped.
  Scratch s;
  spit(s.dir / "MAIN.MNU", workedMenu());
  spit(s.dir / "MAIN.BBS", "old");
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  // A fork of its own, because the limit must hold for the child alone; it stays in force across
  // execl.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The limit counts bytes of a regular file, so the error text still passes through the pipe.
    // The display file of this menu must be longer than 1024 bytes for the write to fail.
    struct rlimit limit = {1024, 1024};
    int null = open("/dev/null", O_WRONLY);
    if (chdir(s.dir.c_str()) != 0 || setrlimit(RLIMIT_FSIZE, &limit) != 0 || null < 0 ||
        dup2(null, STDOUT_FILENO) < 0 || dup2(err[1], STDERR_FILENO) < 0)
      _exit(99);
    std::string binary = std::string(PLEXBAR_BINARY_DIR) + "/driver/plexbar";
    execl(binary.c_str(), "plexbar", "main", static_cast<char*>(nullptr));
    // Statuses 99 for a failed set-up and 98 for a failed execl cannot be taken for the expected
    // 101.
    _exit(98);
  }
  // The parent must give up its write end, or the read loop would never see the end of the pipe.
  close(err[1]);
  std::string said;
  char buf[512];
  // The pipe is emptied before waitpid; a child blocked on a full pipe would never exit.
  for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;)
    said.append(buf, static_cast<size_t>(n));
  close(err[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by "
                                 << (WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "?");
  EXPECT_EQ(WEXITSTATUS(status), 101);
  EXPECT_EQ(said.substr(said.find("plexbar: MAIN.BBS")),
            "plexbar: MAIN.BBS: File too large\nRuntime error 101 at 0001:0012.\n");
  EXPECT_EQ(readWholeFile(s.dir / "MAIN.BBS"), "old");
  EXPECT_EQ(entries(s.dir), (std::vector<std::string>{"MAIN.BBS", "MAIN.MNU"}));
}

TEST(DisplayReplace, AMenuInADeepFolder) {
  // A folder name of 250 bytes: the name of the menu is what the host
  // limits, the path is the system's.
  Scratch s;
  // The path to MAIN.MNU comes to 250 + 1 + 8 = 259 bytes, past 255, though each name in it is
  // shorter than that.
  std::string folder(250, 'f');
  fs::create_directory(s.dir / folder);
  spit(s.dir / folder / "MAIN.MNU", workedMenu());
  Result r = runProgram("plexbar", {folder + "/main"}, s.dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(entries(s.dir / folder), (std::vector<std::string>{"MAIN.BBS", "MAIN.MNU"}));
}

}  // namespace plexbar
