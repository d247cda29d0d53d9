// The floor of a run of many menus: each file named gets its own bytes
// written beside it, flushed, renamed over it and its directory flushed, one
// file after the other, in one process. bench/batch_bench.sh measures
// plexbar on many menus against this on their display files.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool durableReplace(const std::string& path, const std::string& bytes) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
  std::string temp = path + ".new";
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok =
      write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok && rename(temp.c_str(), path.c_str()) == 0;
  int d = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ok = ok && d >= 0 && fsync(d) == 0;
  if (d >= 0) close(d);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> contents;
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    contents.push_back(s.str());
  }
  for (int i = 1; i < argc; ++i)
    if (!durableReplace(argv[i], contents[i - 1])) {
      std::perror(argv[i]);
      return 1;
    }
  return 0;
}
