#pragma once
// Skipping a test for want of something the set-up installs. ctest shows a
// skip as skipped (plexbar_test in CMakeLists.txt); under CI=true, where the
// set-up has run, a missing tool is a broken set-up and the test fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace plexbar {

inline bool inCi() {
  const char* ci = std::getenv("CI");
  return ci && std::string_view(ci) == "true";
}

}  // namespace plexbar

// Skips the test with `why`, or fails it under CI=true.
#define PLEXBAR_SKIP_UNLESS_CI(why)                                                 \
  do {                                                                              \
    if (::plexbar::inCi()) FAIL() << (why) << " (CI=true: the set-up installs it)"; \
    GTEST_SKIP() << (why);                                                          \
  } while (false)
