// Replays the seed corpora and every reproducer a fuzz run has kept through
// the targets' checks, so that a fixed crash stays fixed in the ordinary build.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "fuzz/invariants.h"
#include "testsupport/source_files.h"

namespace plexbar {

namespace fs = std::filesystem;

namespace {

// Runs `check` over every file of the seed and regression folders of
// `target`; returns how many files it ran.
size_t replay(const std::string& target, std::string (*check)(const std::string&)) {
  std::vector<fs::path> dirs{fs::path(PLEXBAR_SOURCE_DIR) / "fuzz/seeds" / target,
                             fs::path(PLEXBAR_SOURCE_DIR) / "fuzz/regressions" / target};
  size_t files = 0;
  for (const fs::path& dir : dirs) {
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (!entry.is_regular_file() || entry.path().filename() == "README.md") continue;
      ++files;
      EXPECT_EQ(check(readWholeFile(entry.path())), "") << entry.path();
    }
  }
  return files;
}

}  // namespace

TEST(FuzzReplay, Menu) { EXPECT_GT(replay("menu", checkMenuBytes), 0u); }

TEST(FuzzReplay, Configuration) { EXPECT_GT(replay("configuration", checkConfigurationBytes), 0u); }

TEST(FuzzReplay, Generation) { EXPECT_GT(replay("generation", checkGeneration), 0u); }

TEST(FuzzReplay, GenerationInputRoundTrip) {
  GenerationInput in;
  in.hasConfiguration = in.hasIcon = in.injectFault = true;
  in.failIndex = 7;
  in.failCode = 101;
  in.configuration = "NO_RIP\r\n";
  in.menu = std::string("\x01\x00\x00\x00", 4);
  GenerationInput out = decodeGenerationInput(encodeGenerationInput(in));
  EXPECT_TRUE(out.hasConfiguration && out.hasIcon && out.injectFault && !out.hasOldDisplay);
  EXPECT_EQ(out.failIndex, 7);
  EXPECT_EQ(out.failCode, 101);
  EXPECT_EQ(out.configuration, in.configuration);
  EXPECT_EQ(out.menu, in.menu);
  // A short input is a run with nothing but an empty menu file.
  EXPECT_EQ(decodeGenerationInput("").menu, "");
}

}  // namespace plexbar
