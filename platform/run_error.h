#pragma once
#include <cstdint>
#include <string>

#include "platform/build.h"
#include "platform/file_system.h"

namespace plexbar {

// A fixed place in the program, shown as SSSS:OOOO in the run-time error
// message so that a report names where the run stopped.
struct ErrorSite {
  uint16_t segment;
  uint16_t offset;
};

// Thrown by the run-time error stop; the driver reports it and exits with
// the code as status.
struct RuntimeError {
  int code;
  ErrorSite site;
  std::string path = {};  // the file the failing operation was on; "" when none
  int err = 0;            // the system's errno; 0 when the failure had none
};

// The cause in the system's words ("Permission denied"): the errno's text,
// or for a failure without one the text of the errno the code stands for.
std::string runtimeErrorCause(const RuntimeError& error);
// The same for a failed operation that does not stop the run.
std::string ioFailureCause(const IoStatus& status);

// Stops the run: the failing operation moves the location on by its kind, so
// each file operation of a site has its own location.
[[noreturn]] void runtimeErrorStop(const IoStatus& status, ErrorSite site);
[[noreturn]] void runtimeErrorStop(int code, ErrorSite site, const std::string& path = "");

// Stops the run unless the operation succeeded.
inline void checkIo(const IoStatus& status, ErrorSite site) {
  if (!status.ok()) runtimeErrorStop(status, site);
}

// "Runtime error " code " at " location "." in the form of the build:
// DOS: the code in three digits and a line end; OS/2: the code right-aligned
// in five positions and no line end.
std::string runtimeErrorMessage(Build build, const RuntimeError& error);

}  // namespace plexbar
