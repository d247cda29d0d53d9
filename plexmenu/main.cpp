#include <cstdio>
#include <string>
#include <vector>

#include "plexmenu/plexmenu_run.h"
#include "platform/real_file_system.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  RealFileSystem fs;
  std::string out, err;
  int status = runPlexmenu(args, fs, &out, &err);
  fwrite(out.data(), 1, out.size(), stdout);
  fflush(stdout);
  fwrite(err.data(), 1, err.size(), stderr);
  return status;
}
