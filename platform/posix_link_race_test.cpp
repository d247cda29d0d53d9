// Root replaces a display file that is another user's link, while that user
// swaps a directory of the link's target with a link to root's directory as
// fast as they can: the file is written where the links led when they were
// judged, or the replacement is refused, and nothing of root's is touched or
// given away.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/real_file_system.h"
#include "testsupport/skip_in_ci.h"

namespace plexbar {

namespace {

namespace fs = std::filesystem;

// A user made for the test, removed after it.
struct SecondUser {
  std::string name = "plexrace" + std::to_string(getpid());
  uid_t uid = 0;
  gid_t gid = 0;
  bool made = false;
  SecondUser() {
    std::string add = "useradd --no-create-home --no-user-group --shell /usr/sbin/nologin " + name +
                      " >/dev/null 2>&1";
    if (std::system(add.c_str()) != 0) return;
    made = true;
    if (passwd* pw = getpwnam(name.c_str())) {
      uid = pw->pw_uid;
      gid = pw->pw_gid;
    }
  }
  ~SecondUser() {
    if (made) {
      int ignored = std::system(("userdel " + name + " >/dev/null 2>&1").c_str());
      (void)ignored;
    }
  }
};

std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::string contentsOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct stat lstatOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

}  // namespace

TEST(LinkRace, ADirectorySwappedDuringReplacementsRedirectsNothing) {
  if (geteuid() != 0) PLEXBAR_SKIP_UNLESS_CI("replacing as root beside a second user needs root");
  SecondUser mal;
  if (!mal.made || mal.uid == 0) PLEXBAR_SKIP_UNLESS_CI("useradd could not make a second user");

  char buf[] = "/tmp/plexbar-race-XXXXXX";
  ASSERT_NE(mkdtemp(buf), nullptr);
  const fs::path top = buf;
  struct Cleanup {
    fs::path top;
    ~Cleanup() { fs::remove_all(top); }
  } cleanup{top};
  ASSERT_EQ(chmod(top.c_str(), 0755), 0);
  // bbs/, where the other user may write as a member of its group; their own
  // directory with their own file; root's directory with root's file.
  fs::create_directory(top / "bbs");
  ASSERT_EQ(chown((top / "bbs").c_str(), 0, mal.gid), 0);
  ASSERT_EQ(chmod((top / "bbs").c_str(), 0775), 0);
  fs::create_directories(top / "mal/d");
  std::ofstream(top / "mal/d/passwd") << "the other user's own";
  for (const char* p : {"mal", "mal/d", "mal/d/passwd"})
    ASSERT_EQ(chown((top / p).c_str(), mal.uid, mal.gid), 0);
  fs::create_directory(top / "victim");
  std::ofstream(top / "victim/passwd") << "root's own";
  ASSERT_EQ(chmod((top / "victim/passwd").c_str(), 0644), 0);
  ASSERT_EQ(symlink("../victim", (top / "mal/alt").c_str()), 0);
  ASSERT_EQ(symlink("../mal/d/passwd", (top / "bbs/MAIN.BBS").c_str()), 0);
  for (const char* p : {"mal/alt", "bbs/MAIN.BBS"})
    ASSERT_EQ(lchown((top / p).c_str(), mal.uid, mal.gid), 0);

  // The other user swaps their directory and their link to root's directory
  // in a loop.
  pid_t swapper = fork();
  ASSERT_GE(swapper, 0);
  if (swapper == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(mal.gid) != 0 || setuid(mal.uid) != 0) _exit(99);
    const std::string d = top / "mal/d", alt = top / "mal/alt";
    for (long i = 0; i < 100000000; ++i)
      if (renameat2(AT_FDCWD, d.c_str(), AT_FDCWD, alt.c_str(), RENAME_EXCHANGE) != 0) _exit(98);
    _exit(0);
  }

  // Replacements for a few seconds, and until both outcomes were met: the
  // link chain judged while the directory was in place, and while the link
  // to root's directory was.
  int replaced = 0, refused = 0, others = 0;
  std::string touched;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0;; ++i) {
    const auto spent = std::chrono::steady_clock::now() - start;
    if (spent > std::chrono::seconds(10) ||
        (spent > std::chrono::seconds(3) && replaced > 0 && refused > 0))
      break;
    IoStatus s =
        RealFileSystem().replaceFile((top / "bbs/MAIN.BBS").string(), "menu " + std::to_string(i));
    if (s.ok()) {
      ++replaced;
    } else if (s.code == 5 && s.err == EPERM) {
      ++refused;
    } else {
      ++others;
    }
    struct stat st = lstatOf(top / "victim/passwd");
    if (contentsOf(top / "victim/passwd") != "root's own" || st.st_uid != 0 ||
        entries(top / "victim") != std::vector<std::string>{"passwd"}) {
      touched = "after " + std::to_string(i + 1) + " replacements";
      break;
    }
  }
  kill(swapper, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(swapper, &status, 0), swapper);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the swapping stopped with " << WEXITSTATUS(status);

  // Root's directory is as it was: its file, root's, and nothing beside it.
  EXPECT_EQ(touched, "") << "root's directory was written to";
  EXPECT_EQ(contentsOf(top / "victim/passwd"), "root's own");
  struct stat victim = lstatOf(top / "victim/passwd");
  EXPECT_EQ(victim.st_uid, 0u);
  EXPECT_EQ(victim.st_gid, 0u);
  EXPECT_EQ(victim.st_mode & 07777, 0644u);
  EXPECT_EQ(entries(top / "victim"), std::vector<std::string>{"passwd"});
  // Nothing else changed but the other user's own file.
  EXPECT_EQ(entries(top), (std::vector<std::string>{"bbs", "mal", "victim"}));
  EXPECT_EQ(entries(top / "bbs"), std::vector<std::string>{"MAIN.BBS"});
  EXPECT_TRUE(S_ISLNK(lstatOf(top / "bbs/MAIN.BBS").st_mode));
  EXPECT_EQ(entries(top / "mal"), (std::vector<std::string>{"alt", "d"}));
  fs::path theirs = S_ISDIR(lstatOf(top / "mal/d").st_mode) ? top / "mal/d" : top / "mal/alt";
  EXPECT_EQ(entries(theirs), std::vector<std::string>{"passwd"});
  EXPECT_EQ(lstatOf(theirs / "passwd").st_uid, mal.uid);
  // Both sides of the race were met, and nothing else went wrong.
  EXPECT_GT(replaced, 0);
  EXPECT_GT(refused, 0);
  EXPECT_EQ(others, 0);
  std::cout << replaced << " replaced, " << refused << " refused\n";
}

}  // namespace plexbar
