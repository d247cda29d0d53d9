#include <cstdio>
#include <string>
#include <vector>

#include "driver/run.h"
#include "platform/interrupt.h"
#include "platform/real_file_system.h"

#ifdef PLEXBAR_OS2
constexpr plexbar::Build kBuild = plexbar::Build::Os2;
#else
constexpr plexbar::Build kBuild = plexbar::Build::Dos;
#endif

int main(int argc, char** argv) {
  // The console writes each text whole and flushes it at once: a buffer
  // would only cost its allocation and the checks of what the output is.
  setvbuf(stdout, nullptr, _IONBF, 0);
  plexbar::installInterruptHandler(kBuild);
  std::vector<std::string> args(argv + 1, argv + argc);
  plexbar::RealFileSystem fs;
  // The locale only serves the console's few characters of code page 437.
  plexbar::StandardConsole console(plexbar::systemConsoleStyleOnDemand());
  return plexbar::runPlexbar(args, fs, console, kBuild);
}
