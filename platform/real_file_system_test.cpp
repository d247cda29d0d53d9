/*
 * Runs RealFileSystem against the real disk: each test makes its own directory under /tmp,
 * replaces, reads or lists files in it, and checks the outcome through the same interface or
 * through plain POSIX calls such as lstat. Where a replacement must be stopped midway, or made
 * with a named temporary file, SteppedFileSystem stands in, set through `unnamedTemp` and `step`.
 * The interruption test forks, because the signal has to end a whole process; the parent then
 * examines what the child left on disk.
 */
#include "platform/real_file_system.h"
#include "testsupport/stepped_file_system.h"

#include "platform/interrupt.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace plexbar {

namespace {

// Declare it before whatever uses the directory, so that it is destroyed last. A copy would delete
// the directory while the first object still needs it.
struct TempDir {
  std::string path;
  TempDir() {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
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
  // The length is given because a string built from the literal alone would end at the zero byte.
  // The second replacement then meets an existing file and leaves nothing of the first contents.
  ASSERT_TRUE(fs.replaceFile(file, std::string("a\0b", 3)).ok());
  ASSERT_TRUE(fs.replaceFile(file, "second").ok());
  std::string contents;
  ASSERT_TRUE(fs.readFile(file, &contents).ok());
  EXPECT_EQ(contents, "second");
  // The listing includes names that start with a dot, so a leftover temporary file would show up
  // here.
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
  // A missing file and a missing directory on the way both give 2; a regular file used as a
  // directory gives 3.
  EXPECT_EQ(fs.readFile(dir.path + "/none", &contents).code, 2);
  EXPECT_EQ(fs.readFile(dir.path + "/no/such", &contents).code, 2);
  EXPECT_EQ(fs.readFile(file + "/below", &contents).code, 3);
  IoStatus d = fs.readFile(dir.path, &contents);
  EXPECT_EQ(d.code, 5);
  // The directory is refused at the open, before a read is tried, and the operation decides the
  // location a run-time error shows.
  EXPECT_EQ(d.op, FileOp::Open);
  EXPECT_EQ(fs.replaceFile(dir.path + "/no/such/file", "x").code, 2);
  EXPECT_EQ(fs.removeFile(dir.path + "/none").code, 2);
}

namespace {

// Reads through a fresh RealFileSystem, so that nothing the instance under test remembers plays a
// part. A failed read is reported with its path but does not end the test.
std::string readAll(const std::string& path) {
  RealFileSystem fs;
  std::string contents;
  EXPECT_TRUE(fs.readFile(path, &contents).ok()) << path;
  return contents;
}

// Both are set in the forked child just before its replacement; the parent's copies stay as they
// were.
int interruptAt;       // the signal the step sends
const char* stopPoint;  // the step that sends it

// raise returns only after a handler has run, so the signal takes effect exactly at this point of
// the replacement. Other points pass without effect.
void interruptAtStep(const char* point) {
  if (strcmp(point, stopPoint) == 0) raise(interruptAt);
}

}  // namespace

TEST(RealFileSystem, AnInterruptedReplacementLeavesNoTemporaryFile) {
  // A run stopped at each step of a replacement, by a signal it handles and
  // by SIGKILL, with and without unnamed files: the old file stays whole,
  // and whatever a killed run leaves is gone after the next replacement.
  struct {
    int sig;
    const char* point;
    bool unnamed;
  } cases[] = {
      {SIGKILL, "created", true},  {SIGKILL, "written", true},  {SIGKILL, "named", true},
      {SIGKILL, "created", false}, {SIGKILL, "written", false}, {SIGKILL, "named", false},
      {SIGTERM, "created", true},  {SIGTERM, "written", true},  {SIGTERM, "named", true},
      {SIGTERM, "created", false}, {SIGTERM, "written", false}, {SIGINT, "named", false},
      {SIGHUP, "created", false},
  };
  for (auto c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.sig)) + " at " + c.point + (c.unnamed ? ", unnamed" : ", named"));
    TempDir dir;
    std::string file = dir.path + "/MAIN.BBS";
    ASSERT_TRUE(RealFileSystem().replaceFile(file, "old").ok());
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Installed after the fork, so that the test process itself keeps its own signal handling.
      installInterruptHandler(Build::Os2);
      SteppedFileSystem fs;
      fs.unnamedTemp = c.unnamed;
      interruptAt = c.sig;
      stopPoint = c.point;
      fs.step = interruptAtStep;
      fs.replaceFile(file, std::string(100000, 'n'));
      // Reached only when no signal ended the child. _exit runs no destructors, so the child does
      // not delete the parent's TempDir, and the plain exit status makes the WIFSIGNALED check
      // fail.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // This holds for the handled signals too: after its cleanup the run must still die of the
    // signal, not exit with a status.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), c.sig);
    EXPECT_EQ(readAll(file), "old");
    // SIGKILL cannot be caught, so a killed run may leave its named file until the next
    // replacement. After a handled signal the directory must be tidy at once.
    if (c.sig != SIGKILL) {
      EXPECT_EQ(RealFileSystem().listDirectory(dir.path), std::vector<std::string>{"MAIN.BBS"});
    }

    ASSERT_TRUE(RealFileSystem().replaceFile(file, "new").ok());
    EXPECT_EQ(RealFileSystem().listDirectory(dir.path), std::vector<std::string>{"MAIN.BBS"});
  }
}

TEST(RealFileSystem, StaleTemporaryFilesGoButNotThoseOfARunInProgress) {
  TempDir dir;
  std::string d = dir.path + "/";
  // For the target MAIN.BBS the first two names are stale and must go. "inUse1" has the right form
  // too, so only its lock saves it; "toolong7" has eight characters instead of six, and the
  // OTHER.BBS name belongs to another target.
  for (const char* name : {".plexbar-a1B2c3", ".MAIN.BBS.Zq81xY", ".plexbar-inUse1", ".plexbar-toolong7",
                           ".OTHER.BBS.Zq81xY", "keep.txt"})
    std::ofstream(d + name) << "x";
  // The lock that a live run holds on its temporary file.
  int inUse = open((d + ".plexbar-inUse1").c_str(), O_RDONLY);
  // A flock lock belongs to the open file description, so another open of the file meets it even
  // within this process.
  ASSERT_EQ(flock(inUse, LOCK_EX), 0);

  ASSERT_TRUE(RealFileSystem().replaceFile(d + "MAIN.BBS", "new").ok());
  // The order counts as well: by byte value '.' comes before 'M', and 'M' before 'k'.
  EXPECT_EQ(RealFileSystem().listDirectory(dir.path),
            (std::vector<std::string>{".OTHER.BBS.Zq81xY", ".plexbar-inUse1", ".plexbar-toolong7", "MAIN.BBS", "keep.txt"}));
  // Closing drops the lock, so it has to wait until the replacement has made its sweep.
  close(inUse);
}

TEST(RealFileSystem, ANameUpToTheLimitCanBeReplaced) {
  TempDir dir;
  for (bool unnamed : {true, false}) {
    SteppedFileSystem fs;
    fs.unnamedTemp = unnamed;
    // 251 + 4 = 255 bytes, the usual limit on a name. A temporary name built from it, as
    // ".NAME.XXXXXX", would need 263; ".plexbar-XXXXXX" takes 15 whatever the target.
    std::string file = dir.path + "/" + std::string(251, 'M') + ".BBS";
    ASSERT_TRUE(fs.replaceFile(file, "old").ok()) << unnamed;
    ASSERT_TRUE(fs.replaceFile(file, "new").ok()) << unnamed;
    EXPECT_EQ(readAll(file), "new");
    EXPECT_EQ(fs.listDirectory(dir.path).size(), 1u);
  }
}

TEST(RealFileSystem, ALinkKeepsPointingToTheReplacedFile) {
  TempDir dir;
  std::string d = dir.path + "/";
  std::filesystem::create_directory(d + "menus");
  ASSERT_TRUE(RealFileSystem().replaceFile(d + "menus/real.bbs", "old").ok());
  chmod((d + "menus/real.bbs").c_str(), 0640);
  // A relative link is resolved from the directory the link lies in, not from the working
  // directory.
  ASSERT_EQ(symlink("menus/real.bbs", (d + "LINK.BBS").c_str()), 0);  // relative
  ASSERT_EQ(symlink((d + "LINK.BBS").c_str(), (d + "MAIN.BBS").c_str()), 0);  // absolute, to a link
  // MAIN.BBS goes through two links and LINK.BBS through one. Writing the name itself as contents
  // shows that each round really reached the file.
  for (const char* name : {"MAIN.BBS", "LINK.BBS"}) {
    ASSERT_TRUE(RealFileSystem().replaceFile(d + name, name).ok());
    EXPECT_EQ(readAll(d + "menus/real.bbs"), name);
    struct stat st;
    // lstat looks at the link and not at its target, so a rename over the link would show here as
    // a regular file.
    ASSERT_EQ(lstat((d + "MAIN.BBS").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(lstat((d + "LINK.BBS").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat((d + "menus/real.bbs").c_str(), &st), 0);
    // The new file is a different inode, so the old permissions have to be carried over to it.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
  }
  // The temporary file is made beside the real file, not beside the link, so this is the directory
  // to check.
  EXPECT_EQ(RealFileSystem().listDirectory(d + "menus"), std::vector<std::string>{"real.bbs"});
}

TEST(RealFileSystem, SpecialFilesAreNeitherReadNorReplaced) {
  TempDir dir;
  std::string fifo = dir.path + "/MAIN.BBS";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // The link checks that the refusal looks at what a name leads to and not only at the name.
  ASSERT_EQ(symlink(fifo.c_str(), (dir.path + "/LINK.BBS").c_str()), 0);
  RealFileSystem fs;
  EXPECT_TRUE(fs.stat(fifo).special);
  EXPECT_TRUE(fs.stat("/dev/null").special);
  EXPECT_FALSE(fs.stat(dir.path).special);
  for (const std::string& name : {fifo, dir.path + "/LINK.BBS"}) {
    IoStatus w = fs.replaceFile(name, "x");
    EXPECT_EQ(w.code, 5) << name;
    EXPECT_EQ(w.op, FileOp::Open);
    std::string contents;
    IoStatus r = fs.readFile(name, &contents);  // would wait for a writer for ever
    EXPECT_EQ(r.code, 5) << name;
  }
  struct stat st;
  // The refused replacement must not have renamed a regular file over the FIFO.
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  std::string contents;
  // These devices never reach an end, so a read that was not refused would grow without limit.
  EXPECT_EQ(fs.readFile("/dev/zero", &contents).code, 5);
  EXPECT_EQ(fs.readFile("/dev/urandom", &contents).code, 5);
}

TEST(RealFileSystem, ReadsNoMoreThanAsked) {
  TempDir dir;
  std::string file = dir.path + "/BIG.MNU";
  int fd = open(file.c_str(), O_WRONLY | O_CREAT, 0644);
  // ftruncate sets the size without writing data, and the hole reads as zero bytes. 1LL keeps the
  // shift from overflowing an int.
  ASSERT_EQ(ftruncate(fd, 1LL << 31), 0);  // 2 GB, sparse
  close(fd);
  RealFileSystem fs;
  std::string contents;
  // The limit ends the read early and still counts as success: 70000 bytes arrive, not 2 GB.
  ASSERT_TRUE(fs.readFile(file, &contents, 70000).ok());
  EXPECT_EQ(contents, std::string(70000, '\0'));
}

}  // namespace plexbar
