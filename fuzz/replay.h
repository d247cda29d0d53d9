#pragma once
// Runs a fuzz target's check over its seed corpus and kept reproducers.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "testsupport/source_files.h"

namespace plexbar {

// Runs `check` over every file of the seed and regression folders of
// `target`; returns how many files it ran.
inline size_t replayCorpus(const std::string& target, std::string (*check)(const std::string&)) {
  namespace fs = std::filesystem;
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

}  // namespace plexbar
