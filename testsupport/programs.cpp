/*
 * Runs a built program as a child process and returns its exit status and both output streams,
 * with helpers to make, fill and list the directory it runs in. The child sets up its directory
 * and descriptors before the exec, while the parent waits, then reads the two temporary files back
 * and deletes them.
 */
#include "testsupport/programs.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "testsupport/source_files.h"

namespace plexbar {

namespace fs = std::filesystem;

namespace test_programs {

void spit(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

Scratch::Scratch() {
  // mkdtemp writes the final name over the X's, so this must be a writable array.
  char buf[] = "/tmp/plexbar-run-XXXXXX";
  dir = mkdtemp(buf);
}

Scratch::~Scratch() {
  // With an error code, remove_all reports a file system error here instead of throwing out of the
  // destructor.
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

Result runProgram(const std::string& program, const std::vector<std::string>& args,
                  const fs::path& dir, const std::vector<std::string>& wrapper,
                  const std::string& standardOutput) {
  std::string binary = std::string(PLEXBAR_BINARY_DIR) + "/driver/" + program;
  // The output goes beside the scratch directory, which may be read-only or full.
  char outName[] = "/tmp/plexbar-out-XXXXXX";
  char errName[] = "/tmp/plexbar-err-XXXXXX";
  int outFd = mkstemp(outName), errFd = mkstemp(errName);
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    if (!standardOutput.empty() && standardOutput != kClosedOutput) {
      close(outFd);
      // Opened after the chdir, so a relative name is taken from `dir`; a failed open gives -1,
      // which makes the dup2 below fail and the child exit with 127.
      outFd = open(standardOutput.c_str(), O_WRONLY);
    }
    if (dup2(outFd, STDOUT_FILENO) < 0 || dup2(errFd, STDERR_FILENO) < 0) _exit(127);
    if (standardOutput == kClosedOutput) close(STDOUT_FILENO);
    int devNull = open("/dev/null", O_RDONLY);
    if (devNull >= 0) dup2(devNull, STDIN_FILENO);
    std::vector<char*> argv;
    // The wrapper goes first, so argv[0] is the wrapper when there is one and the binary becomes
    // its argument.
    for (const std::string& w : wrapper) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    setenv("LC_ALL", "C", 1);
    execvp(argv[0], argv.data());
    // Reached only when the exec failed; _exit skips the exit handlers and stdio buffers inherited
    // from the parent.
    _exit(127);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  close(outFd);
  close(errFd);
  Result r{WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1, readWholeFile(outName),
           readWholeFile(errName)};
  unlink(outName);
  unlink(errName);
  return r;
}

std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
  // Directory iteration has no specified order.
  std::sort(names.begin(), names.end());
  return names;
}

std::string workedMenu() {
  return readWholeFile(fs::path(PLEXBAR_SOURCE_DIR) / "menu/testdata/WORKED.MNU");
}

}  // namespace test_programs

}  // namespace plexbar
