#include <string>
#include <vector>

#include "driver/run.h"
#include "platform/real_file_system.h"

#ifdef PLEXBAR_OS2
constexpr Build kBuild = Build::Os2;
#else
constexpr Build kBuild = Build::Dos;
#endif

int main(int argc, char** argv) {
  installInterruptHandler(kBuild);
  std::vector<std::string> args(argv + 1, argv + argc);
  RealFileSystem fs;
  Console console = systemConsole();
  return runPlexbar(args, fs, console, kBuild);
}
