// A run of several menus makes the next menu while the last display file is
// flushed, and puts it in place after that one. Whatever fails, and
// wherever, it shows the same lines in the same order and leaves the same
// files as a run that replaces them one at a time.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/run.h"
#include "platform/run_error.h"
#include "testsupport/fake_console.h"
#include "testsupport/fake_file_system.h"
#include "testsupport/source_files.h"

namespace plexbar {

namespace {

const std::string kOldBatchFile = "old display file\r\n\x1A";

// Menus here and in a folder, over old display files, with lines on both
// standard output and standard error (a configuration line not understood,
// the icon listing, screens that do not fit).
FakeFileSystem overlapFiles() {
  FakeFileSystem fs;
  const std::string menu = readSourceFile("testdata/golden/message_m/MSG.MNU");
  fs.addFile("plexbars.cfg",
             readSourceFile("testdata/golden/message_m/plexbars.cfg") + "\r\nNOT_A_KEYWORD\r\n");
  fs.addFile("MAIL.ICN", "");
  for (const char* name : {"A", "MSG", "B", "sub/C"}) {
    fs.addFile(std::string(name) + ".MNU", menu);
    fs.addFile(std::string(name) + ".BBS", kOldBatchFile);
  }
  return fs;
}

const std::vector<std::string> kBatch = {"a", "msg", "b", "sub/c"};

struct BatchOutcome {
  int status = 0;
  std::string console;  // both streams in the order written
  std::string output;
  std::string errors;
  std::map<std::string, FakeFileSystem::Entry> entries;
  std::vector<std::pair<FileOp, std::string>> log;
};

// The run with the file system's two steps (`overlapping`) or one at a time.
BatchOutcome runOverlapping(FakeFileSystem fs, bool overlapping,
                            const std::vector<std::string>& menus,
                            std::optional<size_t> consoleFailure = std::nullopt) {
  fs.twoSteps = overlapping;
  BatchOutcome o;
  FakeConsole console{&o.console};
  console.failIndex = consoleFailure;
  o.status = runPlexbar(menus, fs, console, Build::Dos);
  o.output = console.output;
  o.errors = console.errors;
  o.entries = fs.entries;
  o.log = fs.log;
  return o;
}

void expectAsOneAtATime(const BatchOutcome& overlapped, const BatchOutcome& alone,
                        const std::string& what) {
  EXPECT_EQ(overlapped.status, alone.status) << what;
  EXPECT_EQ(overlapped.console, alone.console) << what;
  EXPECT_EQ(overlapped.output, alone.output) << what;
  EXPECT_EQ(overlapped.errors, alone.errors) << what;
  ASSERT_EQ(overlapped.entries.size(), alone.entries.size()) << what;
  for (const auto& [name, entry] : alone.entries) {
    auto it = overlapped.entries.find(name);
    ASSERT_NE(it, overlapped.entries.end()) << what << ": " << name;
    EXPECT_EQ(it->second.contents, entry.contents) << what << ": " << name;
  }
}

// Where in the log the operation first comes; the log's size when never.
size_t firstInLog(const std::vector<std::pair<FileOp, std::string>>& log, FileOp op,
                  const std::string& path) {
  for (size_t i = 0; i < log.size(); ++i)
    if (log[i].first == op && log[i].second == path) return i;
  return log.size();
}

}  // namespace

TEST(Overlap, TheNextMenuIsMadeWhileTheLastFileIsFlushed) {
  BatchOutcome overlapped = runOverlapping(overlapFiles(), true, kBatch);
  BatchOutcome alone = runOverlapping(overlapFiles(), false, kBatch);
  ASSERT_EQ(alone.status, 0) << alone.console;
  expectAsOneAtATime(overlapped, alone, "no failure");
  // The next menu is read after the last file is written and before it is
  // named and renamed; one at a time, after.
  for (const auto* o : {&overlapped, &alone}) {
    size_t written = firstInLog(o->log, FileOp::Write, "A.BBS.tmp");
    size_t nextRead = firstInLog(o->log, FileOp::Open, "MSG.MNU");
    size_t renamed = firstInLog(o->log, FileOp::Rename, "A.BBS");
    ASSERT_LT(renamed, o->log.size());
    EXPECT_LT(written, nextRead);
    if (o == &overlapped)
      EXPECT_LT(nextRead, renamed);
    else
      EXPECT_GT(nextRead, renamed);
  }
}

// Every step of every display file's replacement fails in turn, with each
// kind of error: the failure is said where it would be one at a time, before
// anything of the next menu, and the others go on.
TEST(Overlap, EachStepOfEachReplacementFailsAsOneAtATime) {
  const std::string files[] = {"A.BBS", "MSG.BBS", "B.BBS", "sub/C.BBS"};
  struct Step {
    FileOp op;
    std::string suffix;  // after the display file's name
  } steps[] = {{FileOp::Open, ".tmp"},
               {FileOp::Write, ".tmp"},
               {FileOp::Close, ".tmp"},
               {FileOp::Rename, ""},
               {FileOp::Remove, ""}};
  for (const std::string& file : files) {
    for (const Step& step : steps) {
      for (int code : {3, 5, 101, 103}) {
        std::string what = std::string(fileOpName(step.op)) + " of " + file + " fails with " +
                           std::to_string(code);
        FakeFileSystem fs = overlapFiles();
        // A name in another letter case, removed once the new file is in place.
        const std::string twin = file.substr(0, file.size() - 3) + "bbs";
        if (step.op == FileOp::Remove) fs.addFile(twin, kOldBatchFile);
        fs.faults.push_back({step.op, step.op == FileOp::Remove ? twin : file + step.suffix, code});
        BatchOutcome alone = runOverlapping(fs, false, kBatch);
        BatchOutcome overlapped = runOverlapping(fs, true, kBatch);
        expectAsOneAtATime(overlapped, alone, what);
        EXPECT_NE(alone.status, 0) << what;
      }
    }
  }
  // One case in full: the failure of MSG.BBS's rename comes between its
  // lines and B's.
  FakeFileSystem fs = overlapFiles();
  fs.faults.push_back({FileOp::Rename, "MSG.BBS", 5});
  BatchOutcome overlapped = runOverlapping(fs, true, kBatch);
  const std::string failed =
      "plexbar: MSG.BBS: Permission denied\nRuntime error 005 at 0001:0014.\n"
      "Plexbar 4.0 processing B.BBS\n";
  EXPECT_NE(overlapped.console.find(failed), std::string::npos) << overlapped.console;
  EXPECT_EQ(overlapped.entries["MSG.BBS"].contents, kOldBatchFile);
  EXPECT_NE(overlapped.entries["B.BBS"].contents, kOldBatchFile);
  EXPECT_EQ(overlapped.status, 5);
}

// The directories' flushes and the menus' reads fail as one at a time.
TEST(Overlap, FlushesAndReadsFailAsOneAtATime) {
  struct Case {
    FileOp op;
    const char* path;
  } cases[] = {{FileOp::Flush, "."},      {FileOp::Flush, "sub"},     {FileOp::Open, "B.MNU"},
               {FileOp::Read, "MSG.MNU"}, {FileOp::Open, "MAIL.ICN"}, {FileOp::Read, "sub/C.MNU"},
               {FileOp::Open, "plexbars"}};
  for (const Case& c : cases) {
    for (int code : {2, 5, 101}) {
      std::string what =
          std::string(fileOpName(c.op)) + " of " + c.path + " fails with " + std::to_string(code);
      FakeFileSystem fs = overlapFiles();
      fs.faults.push_back({c.op, c.path, code});
      expectAsOneAtATime(runOverlapping(fs, true, kBatch), runOverlapping(fs, false, kBatch), what);
    }
  }
}

// A console that fails at any write stops the run with the same lines and
// files: the held lines of the next menu are shown, up to the failure, only
// after the last file is in place.
TEST(Overlap, EveryConsoleWriteFailsInTurnAsOneAtATime) {
  BatchOutcome reference = runOverlapping(overlapFiles(), false, kBatch);
  size_t writes = 0;
  {
    FakeFileSystem fs = overlapFiles();
    std::string shown;
    FakeConsole counting{&shown};
    ASSERT_EQ(runPlexbar(kBatch, fs, counting, Build::Dos), 0) << shown;
    writes = counting.operations;
  }
  ASSERT_GT(writes, 20u);
  for (size_t i = 0; i < writes; ++i) {
    BatchOutcome alone = runOverlapping(overlapFiles(), false, kBatch, i);
    BatchOutcome overlapped = runOverlapping(overlapFiles(), true, kBatch, i);
    expectAsOneAtATime(overlapped, alone, "console write " + std::to_string(i));
    EXPECT_EQ(alone.status, 101) << i;
  }
}

// A menu whose making could read what putting the last file in place
// changes (the same name in any letter case, in a path or in an icon line)
// is made only once that file is in place.
TEST(Overlap, AMenuThatCouldReadThePendingFileWaitsForIt) {
  struct Case {
    std::vector<std::string> menus;
    std::string config;  // added to plexbars.cfg
    std::string pending;
    std::string nextRead;  // the first file the next menu reads
  } cases[] = {
      {{"main", "main"}, "", "MAIN.BBS", "MAIN.MNU"},
      {{"main", "MAIN"}, "", "MAIN.BBS", "MAIN.MNU"},
      {{"main", "Main"}, "", "MAIN.BBS", "Main.MNU"},
      {{"main", "files"}, "\r\nICONFILE 130 main.bbs\r\n", "MAIN.BBS", "FILES.MNU"},
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    const std::string menu = readSourceFile("menu/testdata/WORKED.MNU");
    fs.addFile("MAIN.MNU", menu);
    fs.addFile("FILES.MNU", menu);
    fs.addFile("plexbars.cfg", "NO_TWIT\r\n" + c.config);
    const std::string what = c.menus[0] + " " + c.menus[1];
    BatchOutcome overlapped = runOverlapping(fs, true, c.menus);
    expectAsOneAtATime(overlapped, runOverlapping(fs, false, c.menus), what);
    // Renamed before the next menu reads anything but the configuration.
    size_t renamed = firstInLog(overlapped.log, FileOp::Rename, c.pending);
    ASSERT_LT(renamed, overlapped.log.size()) << what;
    size_t firstOfNext = overlapped.log.size();
    for (size_t i = firstInLog(overlapped.log, FileOp::Write, c.pending + ".tmp");
         i < overlapped.log.size(); ++i)
      if (overlapped.log[i].first == FileOp::Open && overlapped.log[i].second != "plexbars.cfg" &&
          overlapped.log[i].second.find(".tmp") == std::string::npos) {
        firstOfNext = i;
        break;
      }
    EXPECT_LT(renamed, firstOfNext) << what;
  }
}

// Memory that runs out while the next menu is made ends the run once the
// last file is in place, as it would one at a time.
TEST(Overlap, AnAllocationThatFailsEndsTheRunAfterTheLastFile) {
  struct Exhausting : FakeFileSystem {
    std::string exhausting;
    IoStatus readPieces(const std::string& path,
                        const std::function<bool(const char*, size_t)>& take) override {
      if (path == exhausting) throw std::bad_alloc();
      return FakeFileSystem::readPieces(path, take);
    }
  };
  Exhausting fs;
  static_cast<FakeFileSystem&>(fs) = overlapFiles();
  fs.exhausting = "B.MNU";
  std::string shown[2];
  for (bool overlapping : {false, true}) {
    Exhausting run = fs;
    run.twoSteps = overlapping;
    FakeConsole console{&shown[overlapping]};
    EXPECT_EQ(runPlexbar(kBatch, run, console, Build::Dos), 203);
    EXPECT_NE(run.contentsOf("MSG.BBS"), kOldBatchFile);
    EXPECT_EQ(run.contentsOf("B.BBS"), kOldBatchFile);
    EXPECT_EQ(run.contentsOf("sub/C.BBS"), kOldBatchFile);
  }
  EXPECT_EQ(shown[true], shown[false]);
  EXPECT_EQ(shown[true].substr(shown[true].size() - 32), "Runtime error 203 at 0001:0030.\n")
      << shown[true];
}

}  // namespace plexbar
