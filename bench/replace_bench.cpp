// What replacing a display file on this disk costs, with and without the
// flush of its directory after the rename (the one step that makes the
// rename last through a power loss). The flush is left out through the
// replacement's test hook, so that both sides run the same code otherwise.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "testsupport/stepped_file_system.h"

namespace {

int refuseDirectoryFlush(const char* call) {
  return std::strcmp(call, "fsync directory") == 0 ? EIO : 0;
}

// The large benchmark menu's display file has 189362 bytes.
constexpr size_t kDisplayBytes = 189362;

void BM_ReplaceDisplayFile(benchmark::State& state) {
  // Beside the build, on the disk the benchmarks run on (not a tmpfs /tmp).
  std::string dir = std::filesystem::current_path() / "replace-bench";
  std::filesystem::create_directories(dir);
  plexbar::SteppedFileSystem fs;
  if (state.range(0) == 0) fs.fault = refuseDirectoryFlush;
  const std::string display(kDisplayBytes, 'x');
  for (auto _ : state) {
    if (!fs.replaceFile(dir + "/LARGE.BBS", display).ok())
      state.SkipWithError("the replacement failed");
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ReplaceDisplayFile)
    ->ArgName("flushDirectory")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
