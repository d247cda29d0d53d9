#pragma once
#include "platform/file_system.h"

namespace plexbar {

// Every Win32 error (GetLastError) as one of the codes the run-time error
// stop reports, as errorCodeFromErrno does for POSIX: the same failure stops
// a run with the same code whichever system it runs on.
int errorCodeFromWindowsError(unsigned long error, IoSide side);

// A failed operation on `path` with the Win32 error. Its `err` is the errno
// that says the same, so that the cause reads as on other systems; 0 where
// none does, which shows the cause the code stands for.
IoStatus windowsFailure(unsigned long error, FileOp op, IoSide side, const std::string& path);

}  // namespace plexbar
