/*
 * Runs the studio or plexview itself, as the arguments ask, on the real file system and console;
 * finishStandardOutput comes last, so that a failed write can still change the exit status.
 */
#include <string>
#include <vector>

#include "platform/real_file_system.h"
#include "platform/standard_output.h"
#include "plexview/view.h"
#include "studio/serve_options.h"
#include "studio/studio_run.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  plexbar::RealFileSystem fs;
  plexbar::StandardConsole console(plexbar::systemConsoleStyle());
  int status = plexbar::asksForStudio(args) ? plexbar::runStudio(args, fs, console)
                                            : plexbar::runPlexview(args, fs, console);
  return plexbar::finishStandardOutput("plexview", status);
}
