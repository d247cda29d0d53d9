// Every file operation of a run made to fail in turn, with every kind of
// error: the run stops with the message and status of the failing place, and
// the old display file stays byte for byte as it was, with nothing beside it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "driver/run.h"
#include "platform/run_error.h"
#include "testsupport/fake_console.h"
#include "testsupport/fake_file_system.h"
#include "testsupport/source_files.h"

namespace plexbar {

namespace {

// The codes a failing operation can report.
constexpr int kCodes[] = {2, 3, 4, 5, 100, 101, 103, 203};

const std::string kOld = "old display file\r\n\x1A";

// A run that touches every kind of file: configuration (read once, its icon
// lines kept for the icon pass), icon file, menu, old display file.
FakeFileSystem scenario(const std::string& oldDisplayName) {
  FakeFileSystem fs;
  fs.addFile("MSG.MNU", readSourceFile("testdata/golden/message_m/MSG.MNU"));
  fs.addFile("plexbars.cfg", readSourceFile("testdata/golden/message_m/plexbars.cfg"));
  fs.addFile("MAIL.ICN", "");
  fs.addFile(oldDisplayName, kOld);
  return fs;
}

int run(FakeFileSystem& fs, std::string* console) {
  FakeConsole c{console};
  return runPlexbar({"msg"}, fs, c, Build::Dos);
}

// One counted operation of the successful run, and how the run ends when
// it fails: the place named in the run-time error message, "" when the
// failure is reported as a menu file not found, or "warning" when it comes
// after the new display file is in place and the run succeeds with a warning.
struct Step {
  FileOp op;
  std::string path;
  std::string site;
};

// The operations of the run in order: the configuration is read, the menu
// loaded, and the display file written beside its new name, renamed over it
// and its directory flushed; an old display file in another letter case is
// removed last.
std::vector<Step> stepsOfTheRun(bool oldInAnotherCase) {
  std::vector<Step> steps = {
      {FileOp::Open, "plexbars.cfg", "0003:0010"},  {FileOp::Read, "plexbars.cfg", "0003:0011"},
      {FileOp::Close, "plexbars.cfg", "0003:0013"}, {FileOp::Open, "MSG.MNU", ""},
      {FileOp::Read, "MSG.MNU", "0002:0011"},       {FileOp::Close, "MSG.MNU", "0002:0013"},
      {FileOp::Open, "MSG.BBS.tmp", "0001:0010"},   {FileOp::Write, "MSG.BBS.tmp", "0001:0012"},
      {FileOp::Close, "MSG.BBS.tmp", "0001:0013"},  {FileOp::Rename, "MSG.BBS", "0001:0014"},
      {FileOp::Flush, "MSG.BBS", "warning"},
  };
  if (oldInAnotherCase) steps.push_back({FileOp::Remove, "msg.bbs", "0001:0025"});
  return steps;
}

// Fails each operation of the run in turn, with each code.
void failEveryOperation(const std::string& oldDisplayName) {
  const std::vector<Step> steps = stepsOfTheRun(oldDisplayName != "MSG.BBS");
  FakeFileSystem clean = scenario(oldDisplayName);
  std::string ignored;
  EXPECT_EQ(run(clean, &ignored), 0) << ignored;
  EXPECT_EQ(clean.log.size(), steps.size());
  for (size_t i = 0; i < std::min(clean.log.size(), steps.size()); ++i)
    EXPECT_TRUE(clean.log[i].first == steps[i].op && clean.log[i].second == steps[i].path)
        << "operation " << i << ": " << fileOpName(clean.log[i].first) << " "
        << clean.log[i].second;
  const std::string fresh = *clean.contentsOf("MSG.BBS");

  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    for (int code : kCodes) {
      FakeFileSystem fs = scenario(oldDisplayName);
      const auto before = fs.entries;
      fs.failIndex = i;
      fs.failCode = code;
      std::string console;
      int status = run(fs, &console);
      std::string where =
          std::string(fileOpName(step.op)) + " " + step.path + " with " + std::to_string(code);

      // A failure once the new file is in place is a warning.
      if (step.site == "warning") {
        EXPECT_EQ(status, 0) << where << ": " << console;
        EXPECT_EQ(fs.contentsOf("MSG.BBS"), fresh) << where;
        EXPECT_NE(console.find("plexbar: MSG.BBS: warning: the new file is in place, but its "
                               "directory could not be flushed: "),
                  std::string::npos)
            << where << ": " << console;
        // The run went on to remove the old name in another letter case.
        EXPECT_EQ(fs.entries.size(), before.size()) << where;
        continue;
      }
      // The old display file, every input and nothing else, unchanged ...
      for (const auto& [name, entry] : before) {
        auto after = fs.entries.find(name);
        EXPECT_TRUE(after != fs.entries.end() && after->second.contents == entry.contents)
            << where << ": " << name << " is gone or changed";
      }
      // ... except that when only the removal of an old file in another
      // letter case fails, the new one is already in place beside it.
      bool removingOld = step.op == FileOp::Remove;
      EXPECT_EQ(fs.entries.size(), before.size() + (removingOld ? 1 : 0))
          << where << ": a file was left behind";
      if (removingOld) {
        EXPECT_EQ(fs.contentsOf("MSG.BBS"), fresh) << where;
      }

      // An old name that another run removed first is no failure.
      if (removingOld && code == 2) {
        EXPECT_EQ(status, 0) << where << ": " << console;
        continue;
      }
      if (step.site.empty()) {
        EXPECT_EQ(status, 2) << where;
        EXPECT_NE(console.find("Filename MSG.MNU not found\n"), std::string::npos) << where;
        continue;
      }
      char message[64];
      snprintf(message, sizeof message, "Runtime error %03d at %s.\n", code, step.site.c_str());
      EXPECT_EQ(status, code) << where;
      EXPECT_TRUE(console.size() >= strlen(message) &&
                  console.compare(console.size() - strlen(message), std::string::npos, message) ==
                      0)
          << where << ": " << console;
    }
  }
}

}  // namespace

TEST(FaultInjection, EveryOperationOfARunFailsInTurn) { failEveryOperation("MSG.BBS"); }

TEST(FaultInjection, OldDisplayFileInAnotherLetterCase) { failEveryOperation("msg.bbs"); }

namespace {

// A run with lines on both standard output and standard error: the
// configuration's lines, the icon listing, the hint about a line not
// understood.
FakeFileSystem consoleScenario() {
  FakeFileSystem fs = scenario("MSG.BBS");
  fs.addFile("plexbars.cfg", *fs.contentsOf("plexbars.cfg") + "\r\nNOT_A_KEYWORD\r\n");
  return fs;
}

}  // namespace

TEST(FaultInjection, EveryConsoleOperationOfARunFailsInTurn) {
  FakeFileSystem clean = consoleScenario();
  std::string shown;
  FakeConsole reference{&shown};
  ASSERT_EQ(runPlexbar({"msg"}, clean, reference, Build::Dos), 0) << shown;
  ASSERT_NE(shown.find("not understood"), std::string::npos) << shown;
  ASSERT_GE(reference.operations, 5u);

  for (size_t i = 0; i < reference.operations; ++i) {
    FakeFileSystem fs = consoleScenario();
    const auto before = fs.entries;
    std::string console;
    FakeConsole c{&console};
    c.failIndex = i;
    int status = runPlexbar({"msg"}, fs, c, Build::Dos);
    EXPECT_EQ(status, 101) << "operation " << i << ": " << console;
    // What was shown before the failure, then why the run stopped.
    size_t cause = console.find("plexbar: standard ");
    ASSERT_NE(cause, std::string::npos) << "operation " << i << ": " << console;
    EXPECT_EQ(shown.substr(0, cause), console.substr(0, cause)) << "operation " << i;
    const std::string stopped = ": No space left on device\nRuntime error 101 at 0006:0012.\n";
    std::string tail = console.substr(cause);
    EXPECT_TRUE(tail == "plexbar: standard output" + stopped ||
                tail == "plexbar: standard error" + stopped)
        << "operation " << i << ": " << tail;
    // The failed write, then the two lines of the stop.
    EXPECT_EQ(c.operations, i + 3) << "operation " << i << ": the run went on";
    for (const auto& [name, entry] : before)
      EXPECT_EQ(fs.contentsOf(name), entry.contents) << "operation " << i << ": " << name;
    EXPECT_EQ(fs.entries.size(), before.size()) << "operation " << i;
    for (const auto& [op, path] : fs.log)
      EXPECT_TRUE(op != FileOp::Write && op != FileOp::Rename) << "operation " << i << ": " << path;
  }
}

}  // namespace plexbar

namespace plexbar {

namespace {

// Two menus here and one in a folder.
FakeFileSystem severalMenus() {
  FakeFileSystem fs = scenario("MSG.BBS");
  std::string menu = *fs.contentsOf("MSG.MNU");
  fs.addFile("A.MNU", menu);
  fs.addFile("sub/C.MNU", menu);
  return fs;
}

}  // namespace

TEST(FaultInjection, SeveralMenusFlushEachDirectoryOnceAfterItsLastRename) {
  // Each display file is flushed (its Close) before its rename; each
  // directory once, after the last rename of the run. A flush that fails is
  // a warning for each file renamed in that directory, as for one menu.
  FakeFileSystem clean = severalMenus();
  std::string shown;
  FakeConsole reference{&shown};
  ASSERT_EQ(runPlexbar({"a", "msg", "sub/c"}, clean, reference, Build::Dos), 0) << shown;
  std::vector<std::string> order;
  std::vector<size_t> flushes;
  for (size_t i = 0; i < clean.log.size(); ++i) {
    auto [op, path] = clean.log[i];
    if (op == FileOp::Close && path.find(".BBS") == std::string::npos) continue;
    if (op != FileOp::Close && op != FileOp::Rename && op != FileOp::Flush) continue;
    order.push_back(std::string(fileOpName(op)) + " " + path);
    if (op == FileOp::Flush) flushes.push_back(i);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"close A.BBS.tmp", "rename A.BBS", "close MSG.BBS.tmp",
                                             "rename MSG.BBS", "close sub/C.BBS.tmp",
                                             "rename sub/C.BBS", "flush .", "flush sub"}));
  ASSERT_EQ(flushes.size(), 2u);

  struct {
    size_t flush;
    std::vector<std::string> files;
  } cases[] = {{0, {"A.BBS", "MSG.BBS"}}, {1, {"sub/C.BBS"}}};
  for (const auto& c : cases) {
    for (int code : kCodes) {
      SCOPED_TRACE("flush " + std::to_string(c.flush) + " with " + std::to_string(code));
      FakeFileSystem fs = severalMenus();
      fs.failIndex = flushes[c.flush];
      fs.failCode = code;
      std::string console;
      FakeConsole failing{&console};
      EXPECT_EQ(runPlexbar({"a", "msg", "sub/c"}, fs, failing, Build::Dos), 0) << console;
      std::string warnings;
      for (const std::string& file : c.files)
        warnings +=
            "plexbar: " + file +
            ": warning: the new file is in place, but its directory could not be flushed: " +
            ioFailureCause({code, FileOp::Flush, 0, ""}) + "\n";
      // What the run showed, then the warnings.
      EXPECT_EQ(console, shown + warnings);
      for (const char* file : {"A.BBS", "MSG.BBS", "sub/C.BBS"})
        EXPECT_EQ(fs.contentsOf(file), clean.contentsOf(file)) << file;
    }
  }
}

}  // namespace plexbar
