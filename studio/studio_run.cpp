#include "studio/studio_run.h"

#include <new>

#include "picture/rip_fonts.h"
#include "platform/exit_status.h"
#include "studio/serve_options.h"
#include "studio/studio_server.h"

namespace plexbar {

int runStudio(const std::vector<std::string>& args, FileSystem& fs, Console& console) {
  ServeOptions options;
  std::string err;
  if (!parseServeOptions(args, &options, &err)) {
    console.error("plexview: " + err);
    console.error("Try 'plexview --serve --help' for more information.");
    return kStatusUsage;
  }
  if (options.usage) {
    console.line(kServeUsage);
    return kStatusDone;
  }
  if (!options.fonts.empty()) nameRipFontFolder(options.fonts);
  try {
    return serveStudio(options, fs, console);
  } catch (const std::bad_alloc&) {
    console.error("plexview: out of memory");
    return kStatusOutOfMemory;
  }
}

}  // namespace plexbar
