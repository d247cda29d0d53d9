/*
 * A single switch turns a Win32 error number into a pair of the program's error code and an errno,
 * and both public functions go through it. One hands back just the code's number; the other puts
 * number and errno into an IoStatus together with the operation and the path. A number the switch
 * does not list still gets a code, chosen by whether the caller was reading or writing.
 */
#include "platform/windows_error.h"

#include <windows.h>

#include <cerrno>

#ifndef ERROR_DISK_QUOTA_EXCEEDED
#define ERROR_DISK_QUOTA_EXCEEDED 1295L
#endif

namespace plexbar {
namespace {

struct Mapped {
  ErrorCode code;
  int err;  // the errno whose text says the same; 0 leaves the code's own text
};

Mapped mapWindowsError(unsigned long error, IoSide side) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND: return {ErrorCode::FileNotFound, ENOENT};
    // A folder on the way is missing, or the name cannot name one.
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return {ErrorCode::PathNotFound, ENOENT};
    case ERROR_DIRECTORY: return {ErrorCode::PathNotFound, ENOTDIR};
    case ERROR_FILENAME_EXCED_RANGE: return {ErrorCode::PathNotFound, ENAMETOOLONG};
    case ERROR_TOO_MANY_OPEN_FILES: return {ErrorCode::TooManyOpenFiles, EMFILE};
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_DELETE_PENDING:
    case ERROR_CURRENT_DIRECTORY:
    case ERROR_NOT_SAME_DEVICE: return {ErrorCode::AccessDenied, EACCES};
    case ERROR_WRITE_PROTECT: return {ErrorCode::AccessDenied, EROFS};
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return {ErrorCode::AccessDenied, EEXIST};
    case ERROR_INVALID_HANDLE: return {ErrorCode::FileNotOpen, EBADF};
    // A full disk is DiskWrite even when the caller passes IoSide::Reading; the side counts only
    // below the switch.
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
    case ERROR_DISK_QUOTA_EXCEEDED:
    case ERROR_FILE_TOO_LARGE: return {ErrorCode::DiskWrite, ENOSPC};
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return {ErrorCode::OutOfMemory, 0};
  }
  // ERROR_CRC, for one, ends here: DiskRead when reading, DiskWrite when writing, with no errno in
  // either case.
  return {side == IoSide::Reading ? ErrorCode::DiskRead : ErrorCode::DiskWrite, 0};
}

}  // namespace

int errorCodeFromWindowsError(unsigned long error, IoSide side) {
  return number(mapWindowsError(error, side).code);
}

IoStatus windowsFailure(unsigned long error, FileOp op, IoSide side, const std::string& path) {
  Mapped m = mapWindowsError(error, side);
  return IoStatus{number(m.code), op, m.err, path};
}

}  // namespace plexbar
