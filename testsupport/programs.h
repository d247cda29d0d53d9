#pragma once
// Support for tests that run the real programs in a scratch directory.
#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/source_files.h"

namespace plexbar {

namespace test_programs {

void spit(const std::filesystem::path& p, const std::string& bytes);

// A fresh directory under /tmp, removed with everything in it.
struct Scratch {
  std::filesystem::path dir;
  Scratch();
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
};

struct Result {
  int status;  // exit status, or -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs the built program (plexbar, plexbar5) with `args` in `dir`, without a
// shell: the arguments reach it as they are. Its output is kept outside `dir`.
// `wrapper` runs it under another program (valgrind and its options);
// `standardOutput` sends its standard output to that file instead, or closes
// it when it is kClosedOutput.
inline const std::string kClosedOutput = "<closed>";
Result runProgram(const std::string& program, const std::vector<std::string>& args,
                  const std::filesystem::path& dir, const std::vector<std::string>& wrapper = {},
                  const std::string& standardOutput = "");

// The names in a directory, sorted.
std::vector<std::string> entries(const std::filesystem::path& dir);

std::string workedMenu();

}  // namespace test_programs

}  // namespace plexbar
