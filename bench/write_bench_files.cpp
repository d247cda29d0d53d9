// Writes one benchmark case's files (menu, configuration, icons) into a
// directory, for timing the real program on them.
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/bench_menus.h"
#include "platform/real_file_system.h"

int main(int argc, char** argv) {
  using namespace plexbar;
  if (argc != 3) {
    std::fprintf(stderr, "usage: plexbar_bench_files small|medium|large DIRECTORY\n");
    return 2;
  }
  // Small stands until another name matches, so the last comparison only has to tell "small"
  // itself from an unknown name.
  BenchSize size = BenchSize::Small;
  if (std::strcmp(argv[1], "medium") == 0)
    size = BenchSize::Medium;
  else if (std::strcmp(argv[1], "large") == 0)
    size = BenchSize::Large;
  else if (std::strcmp(argv[1], "small") != 0) {
    std::fprintf(stderr, "plexbar_bench_files: unknown size %s\n", argv[1]);
    return 2;
  }
  const BenchCase c = benchCase(size);
  // The file names come from the case, not the argument: "large" writes LARGE.MNU.
  const std::string dir = std::string(argv[2]) + "/";
  RealFileSystem fs;
  bool ok = fs.replaceFile(dir + c.name + ".MNU", c.menuBytes).ok();
  if (!c.configuration.empty())
    ok = ok && fs.replaceFile(dir + "plexbars.cfg", c.configuration).ok();
  // The icon files are written empty. Once a write has failed, `ok &&` skips those that remain.
  for (const std::string& icon : c.iconFiles) ok = ok && fs.replaceFile(dir + icon, "").ok();
  if (!ok) {
    std::fprintf(stderr, "plexbar_bench_files: cannot write into %s\n", argv[2]);
    return 1;
  }
  // The count is printed because benchCase works it out for the large size by trial.
  std::printf("%s %d options\n", c.name.c_str(), c.options);
  return 0;
}
