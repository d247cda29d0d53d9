// plexmenu and plexview, run for real: what they write to standard output is
// part of their work.
#include <filesystem>

#include <gtest/gtest.h>

#include "testsupport/programs.h"

namespace plexbar {
namespace {

using namespace test_programs;

// Each case runs twice with the same arguments, first with its output captured and then with it
// sent to a full device.
TEST(StandardOutput, AFailedWriteIsAnError) {
  Scratch s;
  spit(s.dir / "MAIN.MNU", workedMenu());
  struct {
    const char* program;
    std::vector<std::string> args;
  } cases[] = {
      {"../plexmenu/plexmenu", {"dump", "main"}},
      {"../plexmenu/plexmenu", {"build", "x.json", "-o", "-"}},
      {"../plexview/plexview", {"--menu", "main"}},
  };
  spit(s.dir / "x.json", R"({"type": "N", "title": "X", "options": []})");
  for (const auto& c : cases) {
    std::string name = std::filesystem::path(c.program).filename();
    // This run must succeed and print something, otherwise status 1 below could come from bad
    // arguments or a missing menu.
    Result ok = runProgram(c.program, c.args, s.dir);
    EXPECT_EQ(ok.status, 0) << name << ok.err;
    EXPECT_NE(ok.out, "") << name;
    // On Linux /dev/full can be opened but refuses each write with ENOSPC, whose message text is
    // expected below.
    Result full = runProgram(c.program, c.args, s.dir, {}, "/dev/full");
    EXPECT_EQ(full.status, 1) << name;
    EXPECT_EQ(full.err, name + ": standard output: No space left on device\n");
  }
}

}  // namespace
}  // namespace plexbar
