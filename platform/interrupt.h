#pragma once

#include "platform/build.h"

namespace plexbar {

// DOS build: an interrupt prints "^C" and ends the run with status 255.
// OS/2 build: the system's own handling. In both, a display file being
// written is removed first, so no partial file is left behind.
void installInterruptHandler(Build build);

// The temporary file that an interrupt must remove; nullptr when none.
void setPendingTempFile(const char* path);

}  // namespace plexbar
