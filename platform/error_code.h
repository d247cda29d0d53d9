#pragma once
// The codes a failed file operation reports and the run-time error stop
// shows and exits with: the numbers are what sysops see, so they never
// change. errorCodeFromErrno (file_system.h) maps the system's errors onto
// them; a code outside the list (an injected one) is shown as it is.

namespace plexbar {

enum class ErrorCode : int {
  FileNotFound = 2,
  PathNotFound = 3,
  TooManyOpenFiles = 4,
  AccessDenied = 5,
  DiskRead = 100,
  DiskWrite = 101,
  FileNotOpen = 103,
  OutOfMemory = 203,
};

// The number of a code, as IoStatus and RuntimeError carry it.
constexpr int number(ErrorCode code) { return static_cast<int>(code); }

}  // namespace plexbar
