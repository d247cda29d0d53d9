// Every file operation of a run made to fail in turn, with every kind of
// error: the run stops with the message and status of the failing place, and
// the old display file stays byte for byte as it was, with nothing beside it.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "driver/run.h"
#include "platform/fake_file_system.h"

namespace {

std::string fixture(const std::string& path) {
  std::ifstream in(std::string(PLEXBAR_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The codes a failing operation can report: the documented ones and one the
// operating system passes on as it comes (ENAMETOOLONG).
constexpr int kCodes[] = {2, 3, 4, 5, 36, 101, 103, 203};

const std::string kOld = "old display file\r\n\x1A";

// A run that touches every kind of file: configuration (read twice, the
// second time for its icon lines), icon file, menu, old display file.
FakeFileSystem scenario(const std::string& oldDisplayName) {
  FakeFileSystem fs;
  fs.addFile("MSG.MNU", fixture("testdata/golden/message_m/MSG.MNU"));
  fs.addFile("plexbars.cfg", fixture("testdata/golden/message_m/plexbars.cfg"));
  fs.addFile("MAIL.ICN", "");
  fs.addFile(oldDisplayName, kOld);
  return fs;
}

int run(FakeFileSystem& fs, std::string* console) {
  Console c{console};
  return runPlexbar({"msg"}, fs, c, Build::Dos);
}

// Where the run stops when an operation on `path` fails: the segment of the
// failing place, by file; the operation adds its number to the offset.
std::string site(const std::string& path, FileOp op, bool secondRead) {
  int segment = 0, offset = 0x10;
  if (path == "plexbars.cfg") segment = secondRead ? 5 : 3;
  if (path == "MSG.MNU") segment = 2;
  if (path.find("BBS") != std::string::npos || path.find("bbs") != std::string::npos) segment = 1;
  if (op == FileOp::Remove) offset = 0x20;
  char buf[16];
  snprintf(buf, sizeof buf, "%04X:%04X", segment, offset + static_cast<int>(op));
  return buf;
}

struct Counts {
  size_t points = 0;
  size_t runs = 0;
};

// Fails each operation of the successful run's log in turn, with each code.
Counts failEveryOperation(const std::string& oldDisplayName) {
  FakeFileSystem clean = scenario(oldDisplayName);
  std::string ignored;
  EXPECT_EQ(run(clean, &ignored), 0) << ignored;
  const auto log = clean.log;
  const std::string fresh = *clean.contentsOf("MSG.BBS");

  Counts counts;
  counts.points = log.size();
  int configurationOpens = 0;
  for (size_t i = 0; i < log.size(); ++i) {
    const auto& [op, path] = log[i];
    if (op == FileOp::Open && path == "plexbars.cfg") ++configurationOpens;
    const bool secondRead = path == "plexbars.cfg" && configurationOpens == 2;
    for (int code : kCodes) {
      ++counts.runs;
      FakeFileSystem fs = scenario(oldDisplayName);
      const auto before = fs.entries;
      fs.failIndex = i;
      fs.failCode = code;
      std::string console;
      int status = run(fs, &console);
      std::string where = std::string(fileOpName(op)) + " " + path + " with " + std::to_string(code);

      // The old display file, every input and nothing else, unchanged ...
      bool removingOld = op == FileOp::Remove;
      for (const auto& [name, entry] : before) {
        auto after = fs.entries.find(name);
        EXPECT_TRUE(after != fs.entries.end() && after->second.contents == entry.contents)
            << where << ": " << name << " is gone or changed";
      }
      // ... except that when only the removal of an old file in another
      // letter case fails, the new one is already in place beside it.
      EXPECT_EQ(fs.entries.size(), before.size() + (removingOld ? 1 : 0)) << where << ": a file was left behind";
      if (removingOld) {
        EXPECT_EQ(fs.contentsOf("MSG.BBS"), fresh) << where;
      }

      if (op == FileOp::Open && path == "MSG.MNU") {
        // A menu file that cannot be opened is reported as not found.
        EXPECT_EQ(status, 2) << where;
        EXPECT_NE(console.find("Filename MSG.MNU not found\n"), std::string::npos) << where;
        continue;
      }
      char message[64];
      snprintf(message, sizeof message, "Runtime error %03d at %s.\n", code,
               site(path, op, secondRead).c_str());
      EXPECT_EQ(status, code) << where;
      EXPECT_TRUE(console.size() >= strlen(message) &&
                  console.compare(console.size() - strlen(message), std::string::npos, message) == 0)
          << where << ": " << console;
    }
  }
  return counts;
}

}  // namespace

TEST(FaultInjection, EveryOperationOfARunFailsInTurn) {
  Counts counts = failEveryOperation("MSG.BBS");
  // Configuration open, read, close twice; menu open, read, close; the new
  // display file's open, write, close, rename.
  EXPECT_EQ(counts.points, 13u);
  RecordProperty("failure_points", static_cast<int>(counts.points));
  RecordProperty("failed_runs", static_cast<int>(counts.runs));
}

TEST(FaultInjection, OldDisplayFileInAnotherLetterCase) {
  // The removal of the old file, after the new one is in place, is one more.
  EXPECT_EQ(failEveryOperation("msg.bbs").points, 14u);
}
