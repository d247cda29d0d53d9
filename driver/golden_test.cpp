// Whole runs on the cases under testdata/golden: each folder holds a menu,
// perhaps a configuration and icons, and the display file and console text
// the run must produce, checked by hand once. PLEXBAR_UPDATE_GOLDEN=1 in the
// environment rewrites the expected files instead of comparing.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "driver/run.h"
#include "testsupport/fake_console.h"
#include "testsupport/fake_file_system.h"
#include "testsupport/source_files.h"

namespace plexbar {

namespace fs = std::filesystem;

namespace {

const fs::path kGolden = fs::path(PLEXBAR_SOURCE_DIR) / "testdata/golden";

// The folder names, each of them one test. They are sorted because a directory iterator promises
// no order.
std::vector<std::string> cases() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(kGolden))
    if (e.is_directory()) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Up to 16 bytes before `at` and 16 from it on, cut at both ends of the string: for at = 5 these
// are bytes 0 to 20.
std::string hexAround(const std::string& bytes, size_t at) {
  std::string out;
  char buf[4];
  for (size_t i = at < 16 ? 0 : at - 16; i < std::min(bytes.size(), at + 16); ++i) {
    snprintf(buf, sizeof buf, "%02X ", static_cast<unsigned char>(bytes[i]));
    out += buf;
  }
  return out;
}

class Golden : public testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(Golden, DisplayFileAndConsoleAsChecked) {
  fs::path dir = kGolden / GetParam();
  FakeFileSystem files;
  std::string menu;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    // The expected results stay out of the fake file system, so the run sees only its inputs.
    if (name.rfind("expected.", 0) == 0) continue;
    files.addFile(name, readWholeFile(e.path()));
    if (name.size() > 4 && name.substr(name.size() - 4) == ".MNU")
      menu = name.substr(0, name.size() - 4);
  }
  ASSERT_FALSE(menu.empty()) << "no .MNU in " << dir;

  std::string console;
  FakeConsole capture{&console};
  ASSERT_EQ(runPlexbar({menu}, files, capture, Build::Dos), 0) << console;
  std::optional<std::string> display = files.contentsOf(menu + ".BBS");
  ASSERT_TRUE(display.has_value());

  // Reached only after a run that ended with 0 and wrote a display file, so a failed run never
  // overwrites the expected files.
  if (getenv("PLEXBAR_UPDATE_GOLDEN")) {
    std::ofstream(dir / "expected.BBS", std::ios::binary) << *display;
    std::ofstream(dir / "expected.console", std::ios::binary) << console;
    GTEST_SKIP() << "expected files rewritten";
  }
  std::string expected = readWholeFile(dir / "expected.BBS");
  if (*display != expected) {
    // Given both ends, mismatch stops at the shorter string. If 90 bytes are all of one and the
    // start of the other, `at` is 90.
    auto diff = std::mismatch(display->begin(), display->end(), expected.begin(), expected.end());
    size_t at = static_cast<size_t>(diff.first - display->begin());
    ADD_FAILURE() << "display file differs from byte " << at << " (sizes " << display->size()
                  << " and " << expected.size() << ")\n got:      " << hexAround(*display, at)
                  << "\n expected: " << hexAround(expected, at);
  }
  EXPECT_EQ(console, readWholeFile(dir / "expected.console"));
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           // The folder name becomes part of the test's name, where GoogleTest
                           // takes only letters, digits and underscores, as in message_m.
                           return info.param;
                         });

}  // namespace plexbar
