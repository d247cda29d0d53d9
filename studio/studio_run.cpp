/*
 * Starts the studio from its command line: a bad option is refused and a request for usage
 * answered before anything is served.
 */
#include "studio/studio_run.h"

#include "picture/rip_fonts.h"
#include "platform/argument_reader.h"
#include "platform/exit_status.h"
#include "platform/out_of_memory.h"
#include "studio/serve_options.h"
#include "studio/studio_server.h"

namespace plexbar {

int runStudio(const std::vector<std::string>& args, FileSystem& fs, Console& console) {
  ServeOptions options;
  std::string err;
  if (!parseServeOptions(args, &options, &err)) return usageRefused(console, err);
  if (options.usage) {
    console.line(serveUsage());
    return kStatusDone;
  }
  // Must precede serveStudio, which loads the RIP fonts as it starts.
  if (!options.fonts.empty()) nameRipFontFolder(options.fonts);
  return runCatchingOutOfMemory(console, "plexview",
                                [&] { return serveStudio(options, fs, console); });
}

}  // namespace plexbar
