// One libFuzzer target; PLEXBAR_FUZZ_CHECK names the check it runs, declared
// in PLEXBAR_FUZZ_HEADER.
#include <cstdio>
#include <cstdlib>

#include PLEXBAR_FUZZ_HEADER

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string problem =
      plexbar::PLEXBAR_FUZZ_CHECK(std::string(reinterpret_cast<const char*>(data), size));
  if (!problem.empty()) {
    fprintf(stderr, "invariant broken: %s\n", problem.c_str());
    abort();
  }
  return 0;
}
