#pragma once
#include "platform/console.h"
#include "platform/file_system.h"
#include "studio/serve_options.h"

namespace plexbar {

// Serves the studio until interrupted (SIGINT, SIGTERM); returns the exit
// status: 0 stopped, 1 cannot serve.
int serveStudio(const ServeOptions& options, FileSystem& fs, Console& console);

}  // namespace plexbar
