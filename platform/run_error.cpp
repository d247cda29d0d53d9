/*
 * Turns a failed operation into the RuntimeError that stops a run, and puts such an error into
 * words. Both stops only throw; whoever catches the exception asks here for the message and the
 * cause.
 */
#include "platform/run_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace plexbar {

void runtimeErrorStop(const IoStatus& status, ErrorSite site) {
  // The numeric value of the operation is added to the offset: a Read at 0x0010 is reported at
  // 0x0011.
  site.offset = static_cast<uint16_t>(site.offset + static_cast<int>(status.op));
  throw RuntimeError{status.code, site, status.path, status.err};
}

void runtimeErrorStop(int code, ErrorSite site, const std::string& path) {
  throw RuntimeError{code, site, path, 0};
}

std::string runtimeErrorCause(const RuntimeError& error) {
  int err = error.err;
  // A known errno wins; only without one is the code mapped back, so 101 becomes ENOSPC.
  if (err == 0) {
    switch (static_cast<ErrorCode>(error.code)) {
      case ErrorCode::FileNotFound: err = ENOENT; break;
      case ErrorCode::PathNotFound: err = ENOTDIR; break;
      case ErrorCode::TooManyOpenFiles: err = EMFILE; break;
      case ErrorCode::AccessDenied: err = EACCES; break;
      case ErrorCode::DiskRead: err = EIO; break;
      case ErrorCode::DiskWrite: err = ENOSPC; break;
      case ErrorCode::FileNotOpen: err = EBADF; break;
      case ErrorCode::OutOfMemory: err = ENOMEM; break;
      default: return "error " + std::to_string(error.code);
    }
  }
  return strerror(err);
}

std::string ioFailureCause(const IoStatus& status) {
  // The site stays zero, since the cause does not depend on it.
  return runtimeErrorCause(RuntimeError{status.code, {}, status.path, status.err});
}

std::string runtimeErrorMessage(Build build, const RuntimeError& error) {
  char buf[64];
  if (build == Build::Dos)
    snprintf(buf, sizeof buf, "Runtime error %03d at %04X:%04X.\n", error.code, error.site.segment,
             error.site.offset);
  else
    snprintf(buf, sizeof buf, "Runtime error %5d at %04X:%04X.", error.code, error.site.segment,
             error.site.offset);
  return buf;
}

}  // namespace plexbar
