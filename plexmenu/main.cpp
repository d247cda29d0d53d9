#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/real_file_system.h"
#include "platform/standard_output.h"
#include "plexmenu/plexmenu_run.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  plexbar::RealFileSystem fs;
  // Nothing to convert: plexmenu's messages are UTF-8 already, and a built
  // menu goes out as its bytes.
  plexbar::StandardConsole console;
  int status = plexbar::runPlexmenu(args, fs, console);
  return plexbar::finishStandardOutput("plexmenu", status);
}
