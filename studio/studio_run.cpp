#include "studio/studio_run.h"

#include <new>

#include "platform/exit_status.h"
#include "studio/serve_options.h"
#include "studio/studio_server.h"

namespace plexbar {

int runStudio(const std::vector<std::string>& args, FileSystem& fs, Console& console) {
  ServeOptions options;
  std::string err;
  if (!parseServeOptions(args, &options, &err)) {
    console.errorText(err);
    return kStatusUsage;
  }
  if (options.usage) {
    console.line(serveUsage());
    return kStatusDone;
  }
  try {
    return serveStudio(options, fs, console);
  } catch (const std::bad_alloc&) {
    console.error("plexview: out of memory");
    return kStatusOutOfMemory;
  }
}

}  // namespace plexbar
