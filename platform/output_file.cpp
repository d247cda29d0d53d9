/*
 * Checks and writes output files, reporting each refusal as the shown name and a cause. Both steps
 * resolve the name through pathForCreate, so the path checked is found the same way as the path
 * written.
 */
#include "platform/output_file.h"

#include <cerrno>

#include "platform/path_lookup.h"
#include "platform/run_error.h"
#include "platform/shown_name.h"

namespace plexbar {

namespace {

bool refused(const std::string& name, const std::string& cause, std::string* err) {
  *err = shownName(name) + ": " + cause;
  return false;
}

std::string cannotWrite(int errnoValue) {
  return "cannot write it: " + ioFailureCause(IoStatus{1, FileOp::Write, errnoValue});
}

}  // namespace

bool checkOutputFile(FileSystem& fs, const std::string& name, std::string* err) {
  std::string path = pathForCreate(fs, name);
  size_t slash = path.rfind('/');
  // For "out/MAIN.BBS" this checks "out"; "MAIN.BBS" and "/MAIN.BBS" skip it, their directory
  // being the current one or the root.
  if (slash != std::string::npos && slash > 0) {
    FileStat dir = fs.stat(path.substr(0, slash));
    if (!dir.exists) return refused(name, cannotWrite(ENOENT), err);
    if (!dir.isDirectory) return refused(name, cannotWrite(ENOTDIR), err);
  }
  // A file that does not exist yet passes both tests below.
  FileStat st = fs.stat(path);
  if (st.isDirectory) return refused(name, cannotWrite(EISDIR), err);
  // A device or FIFO is the system's, not a file to replace.
  if (st.special) return refused(name, "not a regular file; it is left as it is", err);
  return true;
}

bool writeOutputFile(FileSystem& fs, const std::string& name, const std::string& contents,
                     std::string* err) {
  if (!checkOutputFile(fs, name, err)) return false;
  IoStatus status = fs.replaceFile(pathForCreate(fs, name), contents);
  if (status.ok()) return true;
  return refused(name, "cannot write it: " + ioFailureCause(status), err);
}

std::string joinPath(const std::string& dir, const std::string& name) {
  // Without this an empty `dir` would give "/name", a path at the root. "out" and "out/" both give
  // "out/name".
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

}  // namespace plexbar
