/*
 * Puts output files in place through a FileSystem and words its failures for the user.
 * writeOutputFile looks at the path before it replaces anything, and turns a failed IoStatus into
 * one message naming the path, the operation and the cause.
 */
#include "plexview/output_file.h"

#include "platform/run_error.h"

namespace plexbar {

namespace {

std::string reason(int code) {
  switch (static_cast<ErrorCode>(code)) {
    case ErrorCode::FileNotFound: return "file not found";
    case ErrorCode::PathNotFound: return "no such directory";
    case ErrorCode::AccessDenied: return "access denied";
    case ErrorCode::DiskWrite: return "disk full";
    default: return "error " + std::to_string(code);
  }
}

}  // namespace

bool writeOutputFile(FileSystem& fs, const std::string& path, const std::string& contents, std::string* err) {
  // A device or FIFO is the system's, not a picture to replace.
  if (fs.stat(path).special) {
    *err = path + ": not a regular file; it is left as it is";
    return false;
  }
  IoStatus status = fs.replaceFile(path, contents);
  if (status.ok()) return true;
  *err = "cannot write " + path + ": " + fileOpName(status.op) + " failed: " + reason(status.code);
  return false;
}

std::string joinPath(const std::string& dir, const std::string& name) {
  // An empty directory adds no slash, which would turn "a.png" into "/a.png" at the root.
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

}  // namespace plexbar
