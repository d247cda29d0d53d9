// The report of plexbar --check that README.md shows is the program's own.
// After a change to the report: PLEXBAR_UPDATE_README=1
// build/driver/driver_test --gtest_filter='ReadmeSample.*' writes the
// program's report into README.md.
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "driver/run.h"
#include "testsupport/fake_console.h"
#include "testsupport/fake_file_system.h"
#include "testsupport/source_files.h"

namespace plexbar {
namespace {

// These markers delimit the part of README.md that the test compares and rewrites. The text from
// sample() begins and ends with them, so they survive a rewrite.
const std::string kStart =
    "<!-- The --check sample, made by the test ReadmeSample (driver/readme_sample_test.cpp). -->\n";
const std::string kEnd = "<!-- End of the --check sample. -->\n";

// The 1-based number of the line of `text` that starts with `start`.
size_t lineNumber(const std::string& text, const std::string& start) {
  size_t at = text.find("\n" + start);
  if (at == std::string::npos) return 0;
  // The match is the line end just before the wanted line, and the loop stops short of it, so the
  // count starts at 2. For the lines a, b and NHEADR the match is at 3, one earlier line end is
  // counted, and the result is 3.
  size_t lines = 2;
  for (size_t i = 0; i < at; ++i) lines += text[i] == '\n';
  return lines;
}

// The example configuration with two mistakes a sysop might make, and the
// README's text around the report.
std::string sample() {
  std::string cfg = readSourceFile("examples/plexbars.cfg");
  size_t header = cfg.find("\nNHEADER ");
  size_t sysop = cfg.find("\nSYSOP_EXPERT");
  EXPECT_NE(header, std::string::npos);
  EXPECT_NE(sysop, std::string::npos);
  // ASSERT_NE cannot be used in a function that returns a value, so the empty string tells the
  // caller to stop.
  if (header == std::string::npos || sysop == std::string::npos) return "";
  cfg.replace(header + 1, 7, "NHEADR");
  // NHEADR is one character shorter than NHEADER, so the position found earlier may be off by one
  // and is looked up again. Both edits stay within their lines, which keeps the line numbers as
  // they were.
  cfg.replace(cfg.find("\nSYSOP_EXPERT") + 1, 0, "ASST");

  FakeFileSystem fs;
  fs.addFile("plexbars.cfg", cfg);
  for (const char* icon : {"MAIL.ICN", "BYE.ICN"})
    fs.addFile(icon, readSourceFile(std::string("examples/") + icon));
  std::string report;
  FakeConsole console{&report};
  int status = runPlexbar({"--check"}, fs, console, Build::Dos);
  size_t lines = 0;
  for (char c : report) lines += c == '\n';

  return kStart +
         "The report on `examples/plexbars.cfg` with two mistakes added (`NHEADER` misspelt on "
         "line " +
         std::to_string(lineNumber(cfg, "NHEADR")) + ", `SYSOP_EXPERT` on line " +
         std::to_string(lineNumber(cfg, "ASSTSYSOP_EXPERT")) +
         " changed to `ASSTSYSOP_EXPERT`, which gives SYSOP EXPERT as well):\n\n"
         "<details><summary>plexbar --check (" +
         std::to_string(lines) + " lines, status " + std::to_string(status) +
         ")</summary>\n\n```\n" + report + "```\n\n</details>\n" + kEnd;
}

TEST(ReadmeSample, TheCheckReportIsTheProgramsOwn) {
  std::string readme = readSourceFile("README.md");
  size_t start = readme.find(kStart), end = readme.find(kEnd);
  ASSERT_NE(start, std::string::npos) << "README.md has no --check sample";
  ASSERT_NE(end, std::string::npos) << "README.md's --check sample has no end";
  std::string expected = sample();
  ASSERT_FALSE(expected.empty());
  std::string shown = readme.substr(start, end + kEnd.size() - start);
  // The rewrite happens only when the texts differ and the variable is set, whatever its value;
  // the test then ends without comparing them.
  if (shown != expected && getenv("PLEXBAR_UPDATE_README")) {
    readme.replace(start, shown.size(), expected);
    std::ofstream(std::string(PLEXBAR_SOURCE_DIR) + "/README.md", std::ios::binary) << readme;
    return;
  }
  EXPECT_EQ(shown, expected)
      << "README.md's --check sample is not what the program reports; to write it there: "
         "PLEXBAR_UPDATE_README=1 build/driver/driver_test --gtest_filter='ReadmeSample.*'";
}

}  // namespace
}  // namespace plexbar
