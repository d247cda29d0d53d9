/*
 * Runs a file system that replaces files by way of temporary files on real directories under /tmp,
 * then checks what is left on disk: contents, owner, mode, links and the directory listing. Where
 * a signal or a failure must come at a chosen moment, SteppedFileSystem calls the test's `step`
 * and `fault` functions, which take their settings from namespace variables, so a test sets those
 * before it starts the call. Tests that end a process, lower a limit or change user do so in a
 * forked child; the parent waits for it and then inspects the directory. Tests that give files or
 * links to another user skip themselves without root.
 */
#include "platform/real_file_system.h"
#include "testsupport/stepped_file_system.h"

#include "platform/interrupt.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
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

// The directory lives as long as the object, so a failed ASSERT, which returns from the test,
// still removes it. A forked child holds a copy of the object and must leave by _exit or a signal:
// returning would run the destructor on the directory the parent is about to inspect.
struct TempDir {
  std::string path;
  TempDir() {
    // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and not
    // a pointer to a literal.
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
  // The length 3 carries the zero byte into the string; built from the literal alone it would stop
  // there and hold just "a".
  ASSERT_TRUE(fs.replaceFile(file, std::string("a\0b", 3)).ok());
  ASSERT_TRUE(fs.replaceFile(file, "second").ok());
  std::string contents;
  ASSERT_TRUE(fs.readFile(file, &contents).ok());
  EXPECT_EQ(contents, "second");
  // The listing is compared whole, so a temporary file left by either replacement fails here.
  // Listings are expected in byte order, capitals before small letters, without "." and "..".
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
  // A missing directory on the way gives the same code as a missing file. A path that runs through
  // a plain file, as in the next check, has a code of its own.
  EXPECT_EQ(fs.readFile(dir.path + "/no/such", &contents).code, 2);
  EXPECT_EQ(fs.readFile(file + "/below", &contents).code, 3);
  // Linux lets a directory be opened for reading and fails only the read, yet the error must be
  // reported as one of opening.
  IoStatus d = fs.readFile(dir.path, &contents);
  EXPECT_EQ(d.code, 5);
  EXPECT_EQ(d.op, FileOp::Open);
  EXPECT_EQ(fs.replaceFile(dir.path + "/no/such/file", "x").code, 2);
  EXPECT_EQ(fs.removeFile(dir.path + "/none").code, 2);
}

namespace {

// Uses EXPECT because ASSERT returns without a value and so cannot stand in a function that
// returns one. After a failed read the caller still gets a string, and its own comparison then
// usually fails too.
std::string readAll(const std::string& path) {
  RealFileSystem fs;
  std::string contents;
  EXPECT_TRUE(fs.readFile(path, &contents).ok()) << path;
  return contents;
}

int interruptAt;        // the signal the step sends
const char* stopPoint;  // the step that sends it

// Both variables must be set before the first step is reached, since strcmp reads `stopPoint` at
// once. raise returns only after a handler for the signal has run; a signal that is blocked stays
// pending and the replacement goes on.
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
    SCOPED_TRACE(std::string(strsignal(c.sig)) + " at " + c.point +
                 (c.unnamed ? ", unnamed" : ", named"));
    TempDir dir;
    std::string file = dir.path + "/MAIN.BBS";
    ASSERT_TRUE(RealFileSystem().replaceFile(file, "old").ok());
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Installed in the child alone, so the test process keeps its own signal handling. The
      // parent expects death by the very signal sent, so a handled signal has to clean up and then
      // still end the process as that signal.
      installInterruptHandler(Build::Os2);
      SteppedFileSystem fs;
      fs.unnamedTemp = c.unnamed;
      interruptAt = c.sig;
      stopPoint = c.point;
      fs.step = interruptAtStep;
      fs.replaceFile(file, std::string(100000, 'n'));
      // Reached only if no signal ended the child, and then the parent's WIFSIGNALED check fails.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), c.sig);
    EXPECT_EQ(readAll(file), "old");
    // Nothing can run after SIGKILL, so a named temporary file may still be there and the listing
    // is not checked yet. The kernel drops a dead process's locks, which lets the next replacement
    // tell such a file from one in use.
    if (c.sig != SIGKILL) {
      EXPECT_EQ(RealFileSystem().listDirectory(dir.path), std::vector<std::string>{"MAIN.BBS"});
    }

    ASSERT_TRUE(RealFileSystem().replaceFile(file, "new").ok());
    EXPECT_EQ(RealFileSystem().listDirectory(dir.path), std::vector<std::string>{"MAIN.BBS"});
  }
}

namespace {

std::string innerFile;
// A second replacement begun while the first one's file is written, as
// another thread's would be, and interrupted in its turn.
void replaceAnotherAtStep(const char* point) {
  // Other steps pass by, so the inner replacement starts once, when the outer file is written but
  // not yet renamed. The inner one gets a different step function, otherwise it would start a
  // further replacement at its own "written".
  if (strcmp(point, "written") != 0) return;
  SteppedFileSystem inner;
  inner.unnamedTemp = false;
  // The signal number comes from `interruptAt`, which the test sets. By the time the inner
  // replacement raises it, both temporary files exist.
  stopPoint = "written";
  inner.step = interruptAtStep;
  inner.replaceFile(innerFile, std::string(100000, 'i'));
}

}  // namespace

TEST(RealFileSystem, AnInterruptRemovesTheTemporaryFileOfEveryReplacementInProgress) {
  TempDir one, two;
  std::string file = one.path + "/MAIN.BBS";
  // Set before the fork so that the child inherits it. The second directory lets each listing show
  // the clean-up of one replacement.
  innerFile = two.path + "/CHAT.BBS";
  ASSERT_TRUE(RealFileSystem().replaceFile(file, "old").ok());
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    installInterruptHandler(Build::Os2);
    SteppedFileSystem outer;
    outer.unnamedTemp = false;
    interruptAt = SIGTERM;
    outer.step = replaceAnotherAtStep;
    outer.replaceFile(file, std::string(100000, 'o'));
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(readAll(file), "old");
  EXPECT_EQ(RealFileSystem().listDirectory(one.path), std::vector<std::string>{"MAIN.BBS"});
  // CHAT.BBS did not exist before, so an interrupted first writing has to leave the directory
  // empty.
  EXPECT_EQ(RealFileSystem().listDirectory(two.path), std::vector<std::string>{});
}

TEST(RealFileSystem, StaleTemporaryFilesGoButNotThoseOfARunInProgress) {
  TempDir dir;
  std::string d = dir.path + "/";
  // For the target MAIN.BBS two patterns are stale: ".plexbar-" plus six characters, as a1B2c3,
  // and the target's own name between dots plus six, as Zq81xY. "toolong7" has eight characters
  // and ".OTHER.BBS." names another target, so both stay; "inUse1" fits the first pattern and is
  // spared only by its lock.
  for (const char* name : {".plexbar-a1B2c3", ".MAIN.BBS.Zq81xY", ".plexbar-inUse1",
                           ".plexbar-toolong7", ".OTHER.BBS.Zq81xY", "keep.txt"})
    std::ofstream(d + name) << "x";
  // The lock that a live run holds on its temporary file.
  int inUse = open((d + ".plexbar-inUse1").c_str(), O_RDONLY);
  // A flock lock belongs to the open file and not to the process, so the sweep, which opens the
  // file anew, meets it even though the same process holds it. The descriptor must stay open until
  // the checks are done, as closing it releases the lock.
  ASSERT_EQ(flock(inUse, LOCK_EX), 0);

  ASSERT_TRUE(RealFileSystem().replaceFile(d + "MAIN.BBS", "new").ok());
  EXPECT_EQ(RealFileSystem().listDirectory(dir.path),
            (std::vector<std::string>{".OTHER.BBS.Zq81xY", ".plexbar-inUse1", ".plexbar-toolong7",
                                      "MAIN.BBS", "keep.txt"}));
  close(inUse);
}

// The sweep of stale files may take the names of a listing made just before
// (a run lists the directory for the display file's other letter cases): a
// file left before the listing goes, and so does one put there after it.
TEST(RealFileSystem, TheSweepAfterAListingMissesNoStaleFile) {
  for (bool plantedAfter : {false, true}) {
    TempDir dir;
    std::string d = dir.path + "/";
    std::ofstream(d + "MAIN.BBS") << "old";
    if (!plantedAfter) std::ofstream(d + ".plexbar-before") << "x";
    // Past the tick of the file system's clock in which the directory last
    // changed, so that the listing can be kept.
    usleep(30000);
    // The same object makes the listing and the replacement, since what is tested is whether the
    // sweep relies on names that this object has kept.
    RealFileSystem fs;
    ASSERT_FALSE(fs.listDirectory(dir.path).empty());
    if (plantedAfter) std::ofstream(d + ".plexbar-after1") << "x";
    ASSERT_TRUE(fs.replaceFile(d + "MAIN.BBS", "new").ok());
    // A fresh object reads the directory here, so names kept by `fs` cannot answer the check.
    EXPECT_EQ(RealFileSystem().listDirectory(dir.path), std::vector<std::string>{"MAIN.BBS"})
        << (plantedAfter ? "planted after the listing" : "planted before it");
  }
}

TEST(RealFileSystem, ANameUpToTheLimitCanBeReplaced) {
  TempDir dir;
  for (bool unnamed : {true, false}) {
    SteppedFileSystem fs;
    fs.unnamedTemp = unnamed;
    // 251 letters and ".BBS" make 255 bytes, the longest name common Linux file systems allow. A
    // temporary name made by adding to the target's name would be too long, so it has to be formed
    // independently of that length.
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
  // A relative target counts from the directory of the link, not from the working directory of the
  // process. Resolving it wrongly would look for menus/ in the wrong place.
  ASSERT_EQ(symlink("menus/real.bbs", (d + "LINK.BBS").c_str()), 0);          // relative
  ASSERT_EQ(symlink((d + "LINK.BBS").c_str(), (d + "MAIN.BBS").c_str()), 0);  // absolute, to a link
  for (const char* name : {"MAIN.BBS", "LINK.BBS"}) {
    // The name serves as the contents, so the second round cannot pass on what the first one
    // wrote. MAIN.BBS goes through two links, LINK.BBS through one, and both must end at
    // menus/real.bbs.
    ASSERT_TRUE(RealFileSystem().replaceFile(d + name, name).ok());
    EXPECT_EQ(readAll(d + "menus/real.bbs"), name);
    struct stat st;
    // lstat looks at the link itself. A rename onto the name given, and not onto the file at the
    // end of the chain, would turn the link into a plain file and fail here.
    ASSERT_EQ(lstat((d + "MAIN.BBS").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(lstat((d + "LINK.BBS").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat((d + "menus/real.bbs").c_str(), &st), 0);
    // The new file is a different one, so the old mode has to be copied to it; the mask also
    // covers the set-id and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
  }
  EXPECT_EQ(RealFileSystem().listDirectory(d + "menus"), std::vector<std::string>{"real.bbs"});
}

TEST(RealFileSystem, SpecialFilesAreNeitherReadNorReplaced) {
  TempDir dir;
  std::string fifo = dir.path + "/MAIN.BBS";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  ASSERT_EQ(symlink(fifo.c_str(), (dir.path + "/LINK.BBS").c_str()), 0);
  RealFileSystem fs;
  EXPECT_TRUE(fs.stat(fifo).special);
  EXPECT_TRUE(fs.stat("/dev/null").special);
  EXPECT_FALSE(fs.stat(dir.path).special);
  // The pipe is tried directly and through a link, so the type has to be judged after links are
  // followed.
  for (const std::string& name : {fifo, dir.path + "/LINK.BBS"}) {
    IoStatus w = fs.replaceFile(name, "x");
    EXPECT_EQ(w.code, 5) << name;
    EXPECT_EQ(w.op, FileOp::Open);
    std::string contents;
    IoStatus r = fs.readFile(name, &contents);  // would wait for a writer for ever
    EXPECT_EQ(r.code, 5) << name;
  }
  struct stat st;
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  // A rename would have succeeded on a pipe too and put a plain file in its place; this shows the
  // refusal came first.
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  std::string contents;
  // These devices never reach an end of file, so a read that only stopped at the end would not
  // return.
  EXPECT_EQ(fs.readFile("/dev/zero", &contents).code, 5);
  EXPECT_EQ(fs.readFile("/dev/urandom", &contents).code, 5);
}

TEST(RealFileSystem, ReadsNoMoreThanAsked) {
  TempDir dir;
  std::string file = dir.path + "/BIG.MNU";
  int fd = open(file.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_EQ(ftruncate(fd, 1LL << 31), 0);  // 2 GB, sparse
  close(fd);
  RealFileSystem fs;
  std::string contents;
  // The third argument caps the bytes returned: 70000 of the 2147483648 in the file. Without a cap
  // the whole size would have to fit in memory.
  ASSERT_TRUE(fs.readFile(file, &contents, 70000).ok());
  EXPECT_EQ(contents, std::string(70000, '\0'));
}

}  // namespace plexbar

namespace plexbar {

namespace {

// Neither number needs an account: chown, setgid and setuid take plain numbers when root calls
// them.
constexpr uid_t kOtherUser = 54321;
constexpr gid_t kOtherGroup = 54322;

// Describes a link itself and not its target. The struct keyword is required because the function
// stat hides the type of the same name. On failure the zero-filled struct is returned, so later
// comparisons read defined values.
struct stat statOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

// The fault each test gives one named call.
const char* faultyCall;
int faultyErrno;
// Zero lets the call go ahead; any other result is the errno it is to fail with. The fault has no
// count, so it applies each time the named call comes up.
int failNamedCall(const char* call) { return strcmp(call, faultyCall) == 0 ? faultyErrno : 0; }

}  // namespace

TEST(RealFileSystem, TheNewFileKeepsTheOwnerButNoSetIdBits) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  TempDir dir;
  std::string file = dir.path + "/MAIN.BBS";
  ASSERT_TRUE(RealFileSystem().replaceFile(file, "old").ok());
  ASSERT_EQ(chown(file.c_str(), kOtherUser, kOtherGroup), 0);
  // Has to follow chown, which can clear the set-id bits.
  ASSERT_EQ(chmod(file.c_str(), 06777), 0);
  IoStatus s = RealFileSystem().replaceFile(file, "new");
  ASSERT_TRUE(s.ok());
  EXPECT_TRUE(s.warnings.empty());
  struct stat st = statOf(file);
  EXPECT_EQ(st.st_uid, kOtherUser);
  EXPECT_EQ(st.st_gid, kOtherGroup);
  // 06777 becomes 0777: the permission bits are carried over, the two set-id bits 06000 are not.
  EXPECT_EQ(st.st_mode & 07777, 0777u);
  EXPECT_EQ(readAll(file), "new");
}

TEST(RealFileSystem, AnOwnerThatCannotBeKeptIsAWarning) {
  if (geteuid() != 0) GTEST_SKIP() << "running as a second user needs root";
  // A user's own file in a group they are not in: the new file is theirs,
  // in their own group, and the run says so.
  TempDir dir;
  std::string file = dir.path + "/MAIN.BBS";
  ASSERT_TRUE(RealFileSystem().replaceFile(file, "old").ok());
  // mkdtemp makes a directory that only its owner, root, can use; the child needs to own it to
  // create its temporary file there.
  ASSERT_EQ(chown(dir.path.c_str(), kOtherUser, kOtherUser), 0);
  ASSERT_EQ(chown(file.c_str(), kOtherUser, kOtherGroup), 0);
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  // The child's memory is a copy, so the warning text has to travel through a pipe; the exit
  // status carries just a number.
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    // The order matters: setgroups and setgid need root, which setuid gives up. Status 99 tells a
    // failed set-up from a failed replacement.
    if (setgroups(0, nullptr) != 0 || setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0) _exit(99);
    IoStatus s = RealFileSystem().replaceFile(file, "new");
    std::string said = s.warnings.empty() ? "" : s.warnings[0];
    ssize_t ignored = write(pipeFds[1], said.data(), said.size());
    (void)ignored;
    _exit(s.ok() ? 0 : s.code);
  }
  // While the parent keeps its own write end open, the loop below would never see the end of the
  // pipe.
  close(pipeFds[1]);
  std::string said;
  char buf[256];
  for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;)
    said.append(buf, static_cast<size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(said, "the old file's group (54322) could not be kept: Operation not permitted");
  struct stat st = statOf(file);
  EXPECT_EQ(st.st_uid, kOtherUser);
  // The group is the one given to setgid, which has the same number as the user, 54321, and not
  // the old file's 54322.
  EXPECT_EQ(st.st_gid, kOtherUser);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(readAll(file), "new");
}

TEST(RealFileSystem, FailuresBeforeAndAfterTheRename) {
  // Before it the old file stays and the replacement fails; after it the
  // new file stays and the replacement succeeds with a warning.
  struct {
    // The label that the fault function receives. "fsync directory" is such a label, separate from
    // the flush of the file's own data.
    const char* call;
    int err;
    bool replaced;
    const char* warning;
  } cases[] = {
      {"fchmod", EIO, false, ""},
      {"close", EIO, true, "the new file is in place, but closing it failed: Input/output error"},
      {"fsync directory", EIO, true,
       "the new file is in place, but its directory could not be flushed: Input/output error"},
  };
  for (auto c : cases) {
    for (bool unnamed : {true, false}) {
      SCOPED_TRACE(std::string(c.call) + (unnamed ? ", unnamed" : ", named"));
      TempDir dir;
      std::string file = dir.path + "/MAIN.BBS";
      ASSERT_TRUE(RealFileSystem().replaceFile(file, "old").ok());
      SteppedFileSystem fs;
      fs.unnamedTemp = unnamed;
      faultyCall = c.call;
      faultyErrno = c.err;
      fs.fault = failNamedCall;
      IoStatus s = fs.replaceFile(file, "new");
      EXPECT_EQ(s.ok(), c.replaced);
      if (!c.replaced) {
        EXPECT_EQ(s.code, 101);
        EXPECT_EQ(s.err, c.err);
      }
      EXPECT_EQ(s.warnings,
                c.replaced ? std::vector<std::string>{c.warning} : std::vector<std::string>{});
      EXPECT_EQ(readAll(file), c.replaced ? "new" : "old");
      EXPECT_EQ(fs.listDirectory(dir.path), std::vector<std::string>{"MAIN.BBS"});
    }
  }
}

TEST(RealFileSystem, ALinkIsFollowedOnlyWhereItsOwnerCouldWriteTheTarget) {
  if (geteuid() != 0) GTEST_SKIP() << "links of another user need root";
  // Who owns the link and the file it points to; whether it is followed.
  struct {
    const char* what;
    uid_t linkOwner;
    uid_t targetOwner;
    bool targetExists;
    bool followed;
  } cases[] = {
      {"the running user's link", 0, kOtherUser, true, true},
      {"the target owner's link", kOtherUser, kOtherUser, true, true},
      {"another user's link to root's file", kOtherUser, 0, true, false},
      {"another user's link to a file yet to be made in root's directory", kOtherUser, 0, false,
       false},
      {"another user's link to a file yet to be made in their directory", kOtherUser, kOtherUser,
       false, true},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::string d = dir.path + "/";
    std::filesystem::create_directory(d + "etc");
    ASSERT_EQ(chown((d + "etc").c_str(), c.targetOwner, c.targetOwner), 0);
    std::string target = d + "etc/passwd";
    if (c.targetExists) {
      std::ofstream(target) << "secret";
      ASSERT_EQ(chown(target.c_str(), c.targetOwner, c.targetOwner), 0);
    }
    std::ofstream(d + "etc/.plexbar-a1B2c3") << "stale";  // a sweep there would remove it
    ASSERT_EQ(symlink(target.c_str(), (d + "MAIN.BBS").c_str()), 0);
    // lchown changes the link; chown would follow it and give the target away.
    ASSERT_EQ(lchown((d + "MAIN.BBS").c_str(), c.linkOwner, c.linkOwner), 0);

    RealFileSystem fs;
    // The same judgement has to be available from stat, so that a caller can learn of it without
    // trying to write.
    EXPECT_EQ(fs.stat(d + "MAIN.BBS").foreignLink, !c.followed);
    IoStatus s = fs.replaceFile(d + "MAIN.BBS", "menu");
    EXPECT_TRUE(S_ISLNK(statOf(d + "MAIN.BBS").st_mode));
    if (c.followed) {
      EXPECT_TRUE(s.ok());
      EXPECT_EQ(readAll(target), "menu");
      continue;
    }
    EXPECT_EQ(s.code, 5);
    EXPECT_EQ(s.err, EPERM);
    EXPECT_EQ(s.op, FileOp::Open);
    if (c.targetExists) {
      EXPECT_EQ(readAll(target), "secret");
    }
    // The stale file is still listed: the refusal has to come before the sweep, or a refused
    // replacement would already have deleted something in that directory. In the followed cases
    // the sweep may remove it, so they skip this check.
    EXPECT_EQ(fs.listDirectory(d + "etc"),
              c.targetExists ? (std::vector<std::string>{".plexbar-a1B2c3", "passwd"})
                             : std::vector<std::string>{".plexbar-a1B2c3"});
  }
}

TEST(RealFileSystem, ALoopOfLinksIsRefused) {
  TempDir dir;
  std::string d = dir.path + "/";
  // One link points to itself and the other two to each other; following either has no end, so the
  // number of steps must be bounded.
  ASSERT_EQ(symlink("MAIN.BBS", (d + "MAIN.BBS").c_str()), 0);
  ASSERT_EQ(symlink("B.BBS", (d + "A.BBS").c_str()), 0);
  ASSERT_EQ(symlink("A.BBS", (d + "B.BBS").c_str()), 0);
  for (const char* name : {"MAIN.BBS", "A.BBS"}) {
    IoStatus s = RealFileSystem().replaceFile(d + name, "menu");
    EXPECT_EQ(s.code, 3) << name;
    EXPECT_EQ(s.err, ELOOP) << name;
    EXPECT_TRUE(S_ISLNK(statOf(d + name).st_mode)) << name;
  }
  EXPECT_EQ(RealFileSystem().listDirectory(dir.path),
            (std::vector<std::string>{"A.BBS", "B.BBS", "MAIN.BBS"}));
}

TEST(RealFileSystem, AFileSizeLimitIsAWriteFailure) {
  // ulimit -f: without care the write kills the process with SIGXFSZ.
  TempDir dir;
  std::string file = dir.path + "/MAIN.BBS";
  ASSERT_TRUE(RealFileSystem().replaceFile(file, "old").ok());
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Both the soft and the hard limit are lowered, and without root a hard limit cannot be raised
    // again, so this is done in the child. 100000 bytes cannot fit in 4096; with SIGXFSZ not
    // killing the process, write reports EFBIG.
    struct rlimit limit = {4096, 4096};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(99);
    IoStatus s = RealFileSystem().replaceFile(file, std::string(100000, 'n'));
    // The child's status tells the outcomes apart: 101 is the expected failure, 98 a wrong kind of
    // result and 99 a limit that could not be set.
    _exit(s.err == EFBIG && s.op == FileOp::Write ? s.code : 98);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << (WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "");
  EXPECT_EQ(WEXITSTATUS(status), 101);
  EXPECT_EQ(readAll(file), "old");
  EXPECT_EQ(RealFileSystem().listDirectory(dir.path), std::vector<std::string>{"MAIN.BBS"});
}

TEST(RealFileSystem, AnInterruptJustAfterTheRenameWaits) {
  // The replacement has succeeded: the interrupt takes effect only once the
  // caller releases it.
  for (int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(sig));
    TempDir dir;
    std::string file = dir.path + "/MAIN.BBS";
    ASSERT_TRUE(RealFileSystem().replaceFile(file, "old").ok());
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      installInterruptHandler(Build::Os2);
      SteppedFileSystem fs;
      interruptAt = sig;
      stopPoint = "renamed";
      fs.step = interruptAtStep;
      IoStatus s = fs.replaceFile(file, "new");
      if (!s.ok()) _exit(1);
      // Shows the parent that the child ran on past the replacement. The stream is a temporary
      // closed at the end of the statement, so the file is complete before the release can end the
      // process.
      std::ofstream(dir.path + "/returned") << "ok";  // the success it reports
      releaseInterrupts();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));  // at the release
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_EQ(readAll(file), "new");
    EXPECT_EQ(RealFileSystem().listDirectory(dir.path),
              (std::vector<std::string>{"MAIN.BBS", "returned"}));
  }
}

}  // namespace plexbar

namespace plexbar {

namespace {

// A named call refused with `faultErrno` the first `faultTimes` times.
const char* faultCall;
int faultErrno;
int faultTimes;
// With 2 it refuses twice, counts down to 0 and then lets the call through. A negative count is
// not changed, so -1 refuses for ever. Calls by another name do not use up the count.
int refuseSomeTimes(const char* call) {
  if (strcmp(call, faultCall) != 0 || faultTimes == 0) return 0;
  if (faultTimes > 0) --faultTimes;
  return faultErrno;
}

}  // namespace

TEST(RealFileSystem, AReadThatMakesNoProgressEndsWithAnError) {
  // A file of the kernel's with nothing to give (/proc/kmsg: not ready, or
  // "try again" for ever) and reads interrupted without end fail the read;
  // a few interruptions do not.
  struct {
    const char* call;
    int err;
    int times;  // -1: every time
    int code;   // 0: the file is read
  } cases[] = {
      {"poll", EAGAIN, -1, 100}, {"read", EAGAIN, -1, 100}, {"read", EINTR, -1, 100},
      {"read", EINTR, 5, 0},     {"poll", EINTR, 5, 0},
  };
  TempDir dir;
  std::string file = dir.path + "/MAIN.MNU";
  ASSERT_TRUE(RealFileSystem().replaceFile(file, "menu").ok());
  for (auto c : cases) {
    SCOPED_TRACE(std::string(c.call) + " " + strerror(c.err) + " " + std::to_string(c.times));
    SteppedFileSystem fs;
    faultCall = c.call;
    faultErrno = c.err;
    // Set again for each case, since the fault function counts it down.
    faultTimes = c.times;
    fs.fault = refuseSomeTimes;
    std::string contents;
    IoStatus s = fs.readFile(file, &contents);
    EXPECT_EQ(s.code, c.code);
    if (c.code != 0) {
      // A failing poll is part of the read for the caller, so it is reported under the same
      // operation.
      EXPECT_EQ(s.op, FileOp::Read);
      EXPECT_EQ(s.err, c.err);
    } else {
      EXPECT_EQ(contents, "menu");
    }
  }
}

TEST(RealFileSystem, AReplacementIfUnchangedComparesTheFileItReplaces) {
  // Another writer's file put in place between the caller's read and the
  // rename is kept; the same bytes, or still no file, are replaced.
  struct {
    const char* what;
    // An empty optional means no file at all, which differs from a file with no bytes.
    std::optional<std::string> before;   // on disk when the caller looks
    std::optional<std::string> written;  // put there by another writer once the new file is named
    bool replaced;
  } cases[] = {
      {"unchanged", "old", std::nullopt, true},
      {"rewritten", "old", "theirs", false},
      {"rewritten with more", "old", "older", false},
      {"rewritten with less", "old", "ol", false},
      {"still no file", std::nullopt, std::nullopt, true},
      {"made meanwhile", std::nullopt, "theirs", false},
  };
  for (auto c : cases) {
    for (bool unnamed : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (unnamed ? ", unnamed" : ", named"));
      TempDir dir;
      // Static, so that the lambda can use them without a capture. They keep their values from one
      // case to the next and are therefore assigned anew each time.
      static std::string file;
      static std::optional<std::string> written;
      file = dir.path + "/plexbars.cfg";
      written = c.written;
      if (c.before) {
        ASSERT_TRUE(RealFileSystem().replaceFile(file, *c.before).ok());
      }
      SteppedFileSystem fs;
      fs.unnamedTemp = unnamed;
      fs.step = [](const char* point) {
        // At "named" the new file has its name but has not replaced the old one. "older" begins
        // with "old" and "ol" is the start of it, so a comparison that stopped at the shorter
        // length would miss both changes.
        if (strcmp(point, "named") == 0 && written) std::ofstream(file) << *written;
      };
      // Starts as true so that the unchanged cases show the call itself clears it.
      bool changed = true;
      IoStatus s = fs.replaceFileIfUnchanged(file, "mine", c.before, &changed);
      EXPECT_EQ(s.ok(), c.replaced);
      EXPECT_EQ(changed, !c.replaced);
      if (!c.replaced) {
        EXPECT_EQ(s.op, FileOp::Rename);
        EXPECT_EQ(s.err, ECANCELED);
      }
      EXPECT_EQ(readAll(file), c.replaced ? "mine" : *c.written);
      EXPECT_EQ(fs.listDirectory(dir.path), std::vector<std::string>{"plexbars.cfg"});
    }
  }
}

namespace {

int directoryFlushes;
const char* failingFlushes;  // the fault of the directory flushes, nullptr: none
// Counts before it decides, so a refused flush is counted as well.
int countDirectoryFlushes(const char* call) {
  if (strcmp(call, "fsync directory") != 0) return 0;
  ++directoryFlushes;
  return failingFlushes ? EIO : 0;
}

}  // namespace

TEST(RealFileSystem, DeferredDirectoryFlushesComeOncePerDirectory) {
  // Three files in one directory and one in another: two flushes, after the
  // last rename; one that fails is a warning for each file renamed there.
  for (bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "failing" : "flushing");
    TempDir dir;
    std::string a = dir.path + "/a/", b = dir.path + "/b/";
    std::filesystem::create_directory(a);
    std::filesystem::create_directory(b);
    // Three directory paths lead to two directories, so they have to be told apart by what they
    // are and not by their spelling; otherwise there would be three flushes.
    ASSERT_EQ(symlink("a", (dir.path + "/same").c_str()), 0);  // a by another name
    SteppedFileSystem fs;
    directoryFlushes = 0;
    failingFlushes = fails ? "fail" : nullptr;
    fs.fault = countDirectoryFlushes;
    fs.deferDirectoryFlushes();
    for (const std::string& file :
         {a + "ONE.BBS", b + "TWO.BBS", a + "THREE.BBS", dir.path + "/same/FOUR.BBS"}) {
      IoStatus s = fs.replaceFile(file, "new");
      ASSERT_TRUE(s.ok()) << file;
      EXPECT_TRUE(s.warnings.empty()) << file;
    }
    EXPECT_EQ(directoryFlushes, 0);
    std::vector<FileSystem::FlushWarning> warnings = fs.flushDirectories();
    EXPECT_EQ(directoryFlushes, 2);
    std::vector<std::string> warned;
    for (const auto& w : warnings) {
      warned.push_back(w.path);
      EXPECT_EQ(w.warning,
                "the new file is in place, but its directory could not be flushed: "
                "Input/output error");
    }
    // Warnings come grouped by directory: the three files in a, in the order they were renamed,
    // then TWO.BBS, though it was replaced second. Each carries the path the caller gave, so
    // FOUR.BBS keeps "same" in its path.
    EXPECT_EQ(warned, fails ? (std::vector<std::string>{a + "ONE.BBS", a + "THREE.BBS",
                                                        dir.path + "/same/FOUR.BBS", b + "TWO.BBS"})
                            : std::vector<std::string>{});
    // Deferring ends with the flush: the next replacement flushes at once.
    IoStatus after = fs.replaceFile(a + "ONE.BBS", "newer");
    EXPECT_TRUE(after.ok());
    EXPECT_EQ(after.warnings.size(), fails ? 1u : 0u);
    EXPECT_EQ(directoryFlushes, 3);
    EXPECT_EQ(readAll(a + "FOUR.BBS"), "new");
  }
}

TEST(RealFileSystem, ALinkInPlaceOfADirectoryIsJudgedLikeAnyOther) {
  if (geteuid() != 0) GTEST_SKIP() << "links of another user need root";
  // Another user's link to their own file, through a directory of theirs that
  // is itself a link: to a directory of theirs it is followed, to root's it
  // is not, whatever the file there.
  for (bool toRoots : {false, true}) {
    SCOPED_TRACE(toRoots ? "to root's directory" : "to their own directory");
    TempDir dir;
    std::string d = dir.path + "/";
    for (const char* sub : {"theirs", "theirs/real", "root"})
      std::filesystem::create_directory(d + sub);
    std::ofstream(d + "theirs/real/passwd") << "theirs";
    std::ofstream(d + "root/passwd") << "root's";
    for (const char* p : {"theirs", "theirs/real", "theirs/real/passwd"})
      ASSERT_EQ(chown((d + p).c_str(), kOtherUser, kOtherUser), 0);
    // MAIN.BBS leads to theirs/d/passwd, and d is relative to theirs: "real" ends at
    // theirs/real/passwd, "../root" at root/passwd. The first link alone looks harmless, so the
    // links met on the way have to be judged too.
    ASSERT_EQ(symlink(toRoots ? "../root" : "real", (d + "theirs/d").c_str()), 0);
    ASSERT_EQ(symlink("theirs/d/passwd", (d + "MAIN.BBS").c_str()), 0);
    for (const char* p : {"theirs/d", "MAIN.BBS"})
      ASSERT_EQ(lchown((d + p).c_str(), kOtherUser, kOtherUser), 0);

    RealFileSystem fs;
    EXPECT_EQ(fs.stat(d + "MAIN.BBS").foreignLink, toRoots);
    std::string read;
    IoStatus r = fs.readFile(d + "MAIN.BBS", &read);  // plexbar's own reads follow any link
    EXPECT_TRUE(r.ok());
    // The same path that readFile has just read is refused here with the code a replacement gets,
    // so the two kinds of read cannot be exchanged.
    r = fs.readPiecesByLinkRule(d + "MAIN.BBS", [](const char*, size_t) { return true; });
    EXPECT_EQ(r.code, toRoots ? 5 : 0);
    IoStatus s = fs.replaceFile(d + "MAIN.BBS", "menu");
    EXPECT_EQ(s.code, toRoots ? 5 : 0);
    EXPECT_EQ(readAll(d + "root/passwd"), "root's");
    EXPECT_EQ(readAll(d + "theirs/real/passwd"), toRoots ? "theirs" : "menu");
    // Root wrote the new file, so it stays theirs only because the owner is carried over.
    EXPECT_EQ(statOf(d + "theirs/real/passwd").st_uid, kOtherUser);
    EXPECT_EQ(fs.listDirectory(d + "root"), std::vector<std::string>{"passwd"});
  }
}

}  // namespace plexbar

namespace plexbar {

namespace {

// Searching backwards from position 0 can match only at the start, so this is a test for the
// prefix. Temporary files of another form are not counted.
std::vector<std::string> tempFilesIn(const std::string& dir) {
  std::vector<std::string> temps;
  for (const std::string& name : RealFileSystem().listDirectory(dir))
    if (name.rfind(".plexbar-", 0) == 0) temps.push_back(name);
  return temps;
}

}  // namespace

TEST(RealFileSystem, ATwoStepReplacementKeepsTheOldFileUntilItIsFinished) {
  // Several at once, in two directories; the first step's failure comes
  // from the second; one dropped unfinished leaves the old file.
  for (bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed" : "named");
    TempDir dir;
    std::string a = dir.path + "/a/", b = dir.path + "/b/";
    std::filesystem::create_directory(a);
    std::filesystem::create_directory(b);
    const std::vector<std::string> files = {a + "ONE.BBS", b + "TWO.BBS", a + "THREE.BBS",
                                            a + "DROPPED.BBS", b + "REFUSED.BBS"};
    for (const std::string& file : files)
      ASSERT_TRUE(RealFileSystem().replaceFile(file, "old").ok());
    SteppedFileSystem fs;
    fs.unnamedTemp = unnamed;
    fs.deferDirectoryFlushes();
    ASSERT_TRUE(fs.replacesInTwoSteps());
    std::vector<std::unique_ptr<FileSystem::PendingReplace>> pending;
    for (const std::string& file : files) {
      faultyCall = file == b + "REFUSED.BBS" ? "fchmod" : "none";
      faultyErrno = EIO;
      fs.fault = failNamedCall;
      // The character before ".BBS" fills the file: E for ONE, O for TWO. The refused file also
      // gives a handle here; its failure is held in it until the second step.
      pending.push_back(fs.startReplace(file, std::string(200000, file[file.size() - 5])));
    }
    for (const std::string& file : files) EXPECT_EQ(readAll(file), "old") << file;
    // Unnamed until the second step.
    EXPECT_EQ(tempFilesIn(a).size(), unnamed ? 0u : 3u);
    // Two, because the refused file's temporary is kept as well until its second step; the three
    // in a are ONE, THREE and DROPPED.
    EXPECT_EQ(tempFilesIn(b).size(), unnamed ? 0u : 2u);

    // Destroying the handle gives up the replacement and must also remove its temporary file, as
    // the empty listings below require.
    pending[3].reset();
    for (size_t i : {0, 1, 2}) {
      IoStatus s = fs.finishReplace(std::move(pending[i]));
      EXPECT_TRUE(s.ok()) << files[i];
      EXPECT_TRUE(s.warnings.empty()) << files[i];
      EXPECT_EQ(readAll(files[i]), std::string(200000, files[i][files[i].size() - 5]));
    }
    // A failure held from the first step is still collected by finishing, like a success, and this
    // is where its temporary file goes.
    IoStatus refused = fs.finishReplace(std::move(pending[4]));
    EXPECT_EQ(refused.code, 101);
    EXPECT_EQ(refused.err, EIO);
    EXPECT_EQ(readAll(files[3]), "old");
    EXPECT_EQ(readAll(files[4]), "old");
    EXPECT_EQ(tempFilesIn(a), std::vector<std::string>{});
    EXPECT_EQ(tempFilesIn(b), std::vector<std::string>{});
    EXPECT_TRUE(fs.flushDirectories().empty());
  }
}

TEST(RealFileSystem, AnInterruptBetweenTheStepsLeavesTheOldFile) {
  for (bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed" : "named");
    TempDir dir;
    std::string file = dir.path + "/MAIN.BBS";
    ASSERT_TRUE(RealFileSystem().replaceFile(file, "old").ok());
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      installInterruptHandler(Build::Os2);
      SteppedFileSystem fs;
      fs.unnamedTemp = unnamed;
      fs.deferDirectoryFlushes();
      auto pending = fs.startReplace(file, std::string(100000, 'n'));
      // To the process: whichever thread takes it, the handler runs.
      kill(getpid(), SIGTERM);
      // If another thread runs the handler, this one may get here meanwhile. The parent still
      // expects the old contents, so finishing must not rename once the interrupt has begun.
      fs.finishReplace(std::move(pending));
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    // In the named case the temporary file is already in the directory between the steps, so the
    // handler has to know of it although no call is in progress.
    EXPECT_EQ(readAll(file), "old");
    EXPECT_EQ(RealFileSystem().listDirectory(dir.path), std::vector<std::string>{"MAIN.BBS"});
  }
}

TEST(RealFileSystem, ARunOfSeveralFilesSweepsEachDirectoryOnce) {
  // A stale temporary file left while the run goes on is the next run's.
  TempDir dir;
  std::string d = dir.path + "/";
  std::ofstream(d + ".plexbar-a1B2c3") << "x";
  RealFileSystem fs;
  fs.deferDirectoryFlushes();
  ASSERT_TRUE(fs.replaceFile(d + "ONE.BBS", "new").ok());
  EXPECT_EQ(tempFilesIn(dir.path), std::vector<std::string>{});
  std::ofstream(d + ".plexbar-d4E5f6") << "x";
  // The directory was swept for ONE.BBS and deferring is still on, so the file planted since then
  // stays; the two-step form has to keep to this as well.
  ASSERT_TRUE(fs.finishReplace(fs.startReplace(d + "TWO.BBS", "new")).ok());
  EXPECT_EQ(tempFilesIn(dir.path), std::vector<std::string>{".plexbar-d4E5f6"});
  // Ends the run along with the deferring: the record of swept directories has to go too, so that
  // THREE.BBS sweeps again and removes .plexbar-d4E5f6.
  fs.flushDirectories();
  ASSERT_TRUE(fs.replaceFile(d + "THREE.BBS", "new").ok());
  EXPECT_EQ(tempFilesIn(dir.path), std::vector<std::string>{});
}

}  // namespace plexbar
