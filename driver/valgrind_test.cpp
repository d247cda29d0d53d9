// The real plexbar under valgrind's memcheck, for whole runs that succeed,
// refuse their input or stop on a failure, and plexview drawing a display
// file's pictures: no memory error and no leak.
// Skipped where valgrind is missing (test.sh installs it; under CI=true a
// missing valgrind fails). Not in the sanitizer build, whose programs
// valgrind cannot run (the sanitizers check those runs themselves).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "config/levels.h"
#include "menu/menu_file.h"
#include "testsupport/programs.h"
#include "testsupport/skip_in_ci.h"

namespace plexbar {

namespace fs = std::filesystem;
using namespace test_programs;

namespace {

bool onPath(const std::string& program) {
  const char* path = getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
  return false;
}

constexpr int kValgrindFound = 99;

const std::vector<std::string> kMemcheck = {"valgrind",
                                            "-q",
                                            "--leak-check=full",
                                            "--show-leak-kinds=definite,indirect,possible",
                                            "--errors-for-leak-kinds=definite,indirect,possible",
                                            "--error-exitcode=" + std::to_string(kValgrindFound)};

// Why valgrind cannot run here, or "" when it can.
// 255 options, each shown at every level: a text part too large for the jumps.
std::string everythingMenu() {
  MenuDescription menu;
  menu.title = "Everything";
  for (int i = 0; i < 255; ++i) {
    OptionDescription o;
    o.command = static_cast<uint16_t>(100 + i);
    o.level = Level::TWIT;
    o.text = "Option " + std::to_string(i);
    menu.options.push_back(o);
  }
  return menuFileBytes(menu);
}

}  // namespace

TEST(Valgrind, WholeRunsHaveNoMemoryErrorsOrLeaks) {
  if (!onPath("valgrind")) PLEXBAR_SKIP_UNLESS_CI("valgrind is not installed");

  const fs::path golden = fs::path(PLEXBAR_SOURCE_DIR) / "testdata/golden/message_m";
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    std::string argument;
    int status;
  };
  const Case cases[] = {
      {"menu, configuration and icons",
       {{"MSG.MNU", readWholeFile(golden / "MSG.MNU")},
        {"plexbars.cfg", readWholeFile(golden / "plexbars.cfg")},
        {"MAIL.ICN", ""},
        {"write.icn", ""},
        {"msg.bbs", "old"}},
       "msg",
       0},
      {"RIP menus only", {{"MAIN.MNU", workedMenu()}, {"plexbars.cfg", "NO_ANSI\r\n"}}, "main", 0},
      {"menu file of 0 bytes", {{"MAIN.MNU", ""}}, "main", 1},
      {"text part too large", {{"MAIN.MNU", everythingMenu()}}, "main", 1},
      {"missing menu file", {}, "main", 2},
      {"read-only display file", {{"MAIN.MNU", workedMenu()}, {"MAIN.BBS", "old"}}, "main", 5},
      {"help", {}, "--help", 0},
  };
  for (const Case& c : cases) {
    Scratch s;
    for (const auto& [name, bytes] : c.files) spit(s.dir / name, bytes);
    if (fs::exists(s.dir / "MAIN.BBS")) chmod((s.dir / "MAIN.BBS").c_str(), 0444);
    // The shipped program's twin with a shared C library, whose heap memcheck sees.
    Result r = runProgram("plexbar_memcheck", {c.argument}, s.dir, kMemcheck);
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
    EXPECT_EQ(r.err.find("=="), std::string::npos) << c.what << "\n" << r.err;
  }
}

TEST(Valgrind, PlexviewDrawsPicturesWithoutMemoryErrorsOrLeaks) {
  if (!onPath("valgrind")) PLEXBAR_SKIP_UNLESS_CI("valgrind is not installed");
  // Beside plexbar in the build when the tools are built.
  const std::string plexview = "../plexview/plexview";
  if (access((fs::path(PLEXBAR_BINARY_DIR) / "driver" / plexview).c_str(), X_OK) != 0)
    GTEST_SKIP() << "plexview is not built (PLEXBAR_TOOLS=OFF)";

  // A RIP screen with icons and stroked fonts, alone and for every caller.
  const fs::path golden = fs::path(PLEXBAR_SOURCE_DIR) / "testdata/golden/message_m";
  Scratch s;
  for (const char* name : {"MAIL.ICN", "write.icn"})
    spit(s.dir / name, readWholeFile(golden / name));
  spit(s.dir / "MSG.BBS", readWholeFile(golden / "expected.BBS"));
  const std::vector<std::string> runs[] = {
      {"MSG.BBS", "--level", "SYSOP", "--rip", "--png", "sysop.png", "--svg", "sysop.svg"},
      {"MSG.BBS", "--all", "all", "--rip"},
  };
  for (const std::vector<std::string>& args : runs) {
    Result r = runProgram(plexview, args, s.dir, kMemcheck);
    EXPECT_EQ(r.status, 0) << args[1] << "\n" << r.err;
    EXPECT_EQ(r.err.find("=="), std::string::npos) << args[1] << "\n" << r.err;
  }
  EXPECT_GT(fs::file_size(s.dir / "sysop.png"), 0u);
  EXPECT_TRUE(fs::exists(s.dir / "all/sysop-rip.svg"));
}

}  // namespace plexbar
