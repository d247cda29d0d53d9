#pragma once

#include "platform/build.h"

namespace plexbar {

// DOS build: an interrupt prints "^C" and ends the run with status 255.
// OS/2 build: the system's own handling. In both, a display file being
// written is removed first, so no partial file is left behind.
void installInterruptHandler(Build build);

// The temporary file that an interrupt must remove; nullptr when none.
void setPendingTempFile(const char* path);

// Once a display file is renamed into place the run has succeeded, so an
// interrupt from the rename on waits until releaseInterrupts (the next menu),
// or for ever when the run ends first. Only where the handler is installed:
// elsewhere both do nothing.
void holdInterrupts();
void releaseInterrupts();

}  // namespace plexbar
