#pragma once
// The exit statuses of the programs, which scripts rely on. A run-time error
// stop exits with its error code instead (run_error.h), an interrupted DOS
// run with 255.

#include "platform/error_code.h"

namespace plexbar {

constexpr int kStatusDone = 0;
// The input was refused, or (plexmenu, plexview) a file could not be read or
// written; the message on standard error says why.
constexpr int kStatusRefused = 1;
// plexbar: the menu file is missing or cannot be opened.
constexpr int kStatusMenuNotFound = 2;
// Wrong arguments; the usage or a hint to --help follows the message.
constexpr int kStatusUsage = 2;
// plexmenu, plexview: an allocation failed; plexbar stops with the run-time
// error of the same number.
constexpr int kStatusOutOfMemory = number(ErrorCode::OutOfMemory);

// plexbar --check: nothing needs attention, something does, a file named
// cannot be found or read.
constexpr int kStatusCheckClean = 0;
constexpr int kStatusCheckAttention = 1;
constexpr int kStatusCheckUnreadable = 2;

}  // namespace plexbar
