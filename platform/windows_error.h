#pragma once
#include "platform/file_system.h"

namespace plexbar {

// Maps a Win32 error (GetLastError) met by `op` onto the codes of IoStatus,
// so that a run stops with the same code whichever system it runs on.
int errorCodeFromWindowsError(unsigned long error, FileOp op);

}  // namespace plexbar
