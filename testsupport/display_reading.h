#pragma once
// A display file read for a caller in a test that expects no refusal.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "reader/host_reader.h"

namespace plexbar {

inline Reading readingFor(std::string_view file, const Caller& caller) {
  Reading reading;
  std::string err;
  EXPECT_TRUE(readDisplayFile(file, caller, &reading, &err)) << err;
  return reading;
}

}  // namespace plexbar
