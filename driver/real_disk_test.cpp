// The real plexbar against disks that refuse it: a read-only directory, a
// full disk, names taken by directories, standard output on a full device.
// Whatever fails, the old display file stays as it was and no temporary file
// is left beside it.
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "testsupport/programs.h"

namespace plexbar {

namespace fs = std::filesystem;
using namespace test_programs;

namespace {

const std::string kOldOnDisk = "old display file\r\n";

// Root ignores permission bits, so a read-only or full disk is made with a
// small tmpfs mounted in a mount namespace of this test process alone: the
// mounts vanish with it, whatever happens. "" when that is possible.
std::string privateMounts() {
  static std::string problem = [] {
    if (unshare(CLONE_NEWNS) != 0) return std::string("unshare(CLONE_NEWNS): ") + strerror(errno);
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return std::string("making mounts private: ") + strerror(errno);
    return std::string();
  }();
  return problem;
}

// A tmpfs of `kilobytes` at `dir`, unmounted when done.
struct SmallDisk {
  fs::path dir;
  std::string problem;
  SmallDisk(const fs::path& at, int kilobytes) : dir(at) {
    fs::create_directory(dir);
    problem = privateMounts();
    std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
    if (problem.empty() && mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0)
      problem = std::string("mount tmpfs: ") + strerror(errno);
  }
  ~SmallDisk() {
    if (problem.empty()) umount2(dir.c_str(), MNT_DETACH);
  }
  bool makeReadOnly() {
    return mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
};

// Fills the disk holding `dir` to the last byte.
void fill(const fs::path& dir) {
  std::ofstream filler(dir / "filler", std::ios::binary);
  std::string block(4096, 'x');
  while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) filler.flush();
  filler.clear();
  // The last partial block: byte by byte until nothing more fits.
  for (int i = 0; i < 4096 && filler.put('x') && filler.flush(); ++i) {
  }
}

std::string lastLine(const std::string& out) {
  std::string text = out;
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text.substr(text.rfind('\n') + 1);
}

}  // namespace

TEST(RealDisk, ReadOnlyDirectory) {
  Scratch s;
  fs::path dir = s.dir / "menus";
  SmallDisk disk(dir, 256);
  bool root = geteuid() == 0;
  if (root && !disk.problem.empty())
    GTEST_SKIP() << "a read-only disk cannot be made here: " << disk.problem;
  spit(dir / "MAIN.MNU", workedMenu());
  spit(dir / "MAIN.BBS", kOldOnDisk);
  if (root)
    ASSERT_TRUE(disk.makeReadOnly()) << strerror(errno);
  else
    chmod(dir.c_str(), 0555);

  Result r = runProgram("plexbar", {"menus/main"}, s.dir);
  EXPECT_EQ(r.status, 5);
  // The temporary file for the new display file cannot be created.
  EXPECT_EQ(lastLine(r.err), "Runtime error 005 at 0001:0010.");
  EXPECT_EQ(readWholeFile(dir / "MAIN.BBS"), kOldOnDisk);
  EXPECT_EQ(entries(dir), (std::vector<std::string>{"MAIN.BBS", "MAIN.MNU"}));
  if (!root) chmod(dir.c_str(), 0755);
}

TEST(RealDisk, FullDisk) {
  Scratch s;
  fs::path dir = s.dir / "menus";
  SmallDisk disk(dir, 64);
  if (!disk.problem.empty())
    GTEST_SKIP() << "a small disk cannot be mounted here: " << disk.problem;
  spit(dir / "MAIN.MNU", workedMenu());
  spit(dir / "MAIN.BBS", kOldOnDisk);
  fill(dir);
  const std::string filler = readWholeFile(dir / "filler");
  ASSERT_GT(filler.size(), 0u);

  for (std::string program : {"plexbar", "plexbar5"}) {
    Result r = runProgram(program, {"menus/main"}, s.dir);
    EXPECT_EQ(r.status, 101) << program;
    std::string expected = program == "plexbar" ? "Runtime error 101 at 0001:0012."
                                                : "Runtime error   101 at 0001:0012.";
    EXPECT_EQ(lastLine(r.err), expected) << program;
    EXPECT_EQ(readWholeFile(dir / "MAIN.BBS"), kOldOnDisk) << program;
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"MAIN.BBS", "MAIN.MNU", "filler"}))
        << program;
  }

  // Once there is room again, the same run succeeds.
  fs::remove(dir / "filler");
  Result r = runProgram("plexbar", {"menus/main"}, s.dir);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(readWholeFile(dir / "MAIN.BBS"), kOldOnDisk);
}

TEST(RealDisk, ADiskThatFillsInARunOfSeveralMenus) {
  // Room for one display file: the first is put in place while the next is
  // made; the others fail, each said in its turn, and leave their old files.
  Scratch s;
  fs::path dir = s.dir / "menus";
  SmallDisk disk(dir, 1024);
  if (!disk.problem.empty())
    GTEST_SKIP() << "a small disk cannot be mounted here: " << disk.problem;
  for (const char* name : {"A", "B", "C"}) spit(dir / (std::string(name) + ".MNU"), workedMenu());
  Result sized = runProgram("plexbar", {"menus/a"}, s.dir);
  ASSERT_EQ(sized.status, 0) << sized.err;
  const uintmax_t pages = (fs::file_size(dir / "A.BBS") + 4095) / 4096;
  ASSERT_GT(pages, 1u);
  for (const char* name : {"A", "B", "C"}) spit(dir / (std::string(name) + ".BBS"), kOldOnDisk);
  fill(dir);
  const uintmax_t filled = (fs::file_size(dir / "filler") + 4095) / 4096;
  ASSERT_GT(filled, pages);
  fs::resize_file(dir / "filler", (filled - pages) * 4096);

  Result r = runProgram("plexbar", {"menus/a", "menus/b", "menus/c"}, s.dir);
  EXPECT_EQ(r.status, 101) << r.err;
  const std::string full = ": No space left on device\nRuntime error 101 at 0001:0012.\n";
  size_t b = r.err.find("plexbar: menus/B.BBS" + full);
  size_t c = r.err.find("plexbar: menus/C.BBS" + full);
  EXPECT_NE(b, std::string::npos) << r.err;
  EXPECT_NE(c, std::string::npos) << r.err;
  EXPECT_LT(b, c) << r.err;
  EXPECT_EQ(lastLine(r.err), "plexbar: 2 of 3 menus failed: MENUS/B.MNU, MENUS/C.MNU");
  EXPECT_EQ(r.out.find("processing A.BBS"), r.out.rfind("processing A.BBS")) << r.out;
  EXPECT_NE(readWholeFile(dir / "A.BBS"), kOldOnDisk);
  EXPECT_EQ(readWholeFile(dir / "B.BBS"), kOldOnDisk);
  EXPECT_EQ(readWholeFile(dir / "C.BBS"), kOldOnDisk);
  EXPECT_EQ(entries(dir), (std::vector<std::string>{"A.BBS", "A.MNU", "B.BBS", "B.MNU", "C.BBS",
                                                    "C.MNU", "filler"}));
}

TEST(RealDisk, NamesTakenByDirectories) {
  struct Case {
    const char* directory;  // the name made a directory
    int status;
    const char* lastLine;
  };
  const Case cases[] = {
      // The old display file cannot be deleted: stopped before anything is written.
      {"MAIN.BBS", 5, "Runtime error 005 at 0001:0025."},
      // A menu "file" that cannot be opened.
      {"MAIN.MNU", 2, "plexbar: MAIN.MNU: Is a directory"},
      // A configuration "file" that cannot be read.
      {"plexbars.cfg", 5, "Runtime error 005 at 0003:0010."},
  };
  for (const Case& c : cases) {
    Scratch s;
    if (std::string(c.directory) != "MAIN.MNU") spit(s.dir / "MAIN.MNU", workedMenu());
    fs::create_directory(s.dir / c.directory);
    spit(s.dir / c.directory / "inside", "kept");
    Result r = runProgram("plexbar", {"main"}, s.dir);
    EXPECT_EQ(r.status, c.status) << c.directory;
    EXPECT_EQ(lastLine(r.out + r.err), c.lastLine) << c.directory;
    EXPECT_EQ(readWholeFile(s.dir / c.directory / "inside"), "kept") << c.directory;
    std::vector<std::string> expected{c.directory, "MAIN.MNU"};
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    EXPECT_EQ(entries(s.dir), expected) << c.directory;
  }
}

TEST(RealDisk, ConsoleOnAFullDevice) {
  // Standard output on a full device, or closed: the run stops with the
  // run-time error before the display file is replaced, and the old one
  // stays as it was.
  struct Case {
    const char* output;
    const char* cause;
    int status;
  };
  const Case cases[] = {
      {"/dev/full",
       "plexbar: standard output: No space left on device\nRuntime error 101 at 0006:0012.\n", 101},
      {kClosedOutput.c_str(),
       "plexbar: standard output: Bad file descriptor\nRuntime error 103 at 0006:0012.\n", 103},
  };
  for (const Case& c : cases) {
    Scratch s;
    spit(s.dir / "MAIN.MNU", workedMenu());
    spit(s.dir / "MAIN.BBS", kOldOnDisk);
    Result r = runProgram("plexbar", {"main"}, s.dir, {}, c.output);
    EXPECT_EQ(r.status, c.status) << c.output;
    EXPECT_EQ(r.err, c.cause) << c.output;
    EXPECT_EQ(readWholeFile(s.dir / "MAIN.BBS"), kOldOnDisk) << c.output;
    EXPECT_EQ(entries(s.dir), (std::vector<std::string>{"MAIN.BBS", "MAIN.MNU"})) << c.output;
  }
}

}  // namespace plexbar
