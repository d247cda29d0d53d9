#include <cstdio>
#include <string>
#include <vector>

#include "plexmenu/plexmenu_run.h"
#include "platform/console.h"
#include "platform/real_file_system.h"
#include "platform/standard_output.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  plexbar::RealFileSystem fs;
  std::string out, err;
  int status = plexbar::runPlexmenu(args, fs, &out, &err);
  plexbar::Console standardOutput;  // the bytes as they are: a built menu may go there
  standardOutput.write(out);
  fwrite(err.data(), 1, err.size(), stderr);
  return plexbar::finishStandardOutput("plexmenu", status);
}
