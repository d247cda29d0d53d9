/*
 * Presents one directory of `base` as a flat set of names: each name is checked, joined to `dir`
 * and passed on, and the status that comes back carries the bare name again. A name that fails the
 * check never reaches `base`; it gives an empty result or ENOENT.
 */
#include "studio/dir_file_system.h"

#include <cerrno>

namespace plexbar {

namespace {

IoStatus noEntry(FileOp op, const std::string& path) {
  return ioFailure(ENOENT, op, IoSide::Reading, path);
}

}  // namespace

bool isPlainEntryName(const std::string& name) {
  // A NUL would cut the path short in a C call, and a colon has a meaning of its own in Windows
  // paths.
  if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0' || c == ':') return false;
  return true;
}

FileStat DirFileSystem::stat(const std::string& path) {
  if (path.empty()) return base.stat(dir);
  return isPlainEntryName(path) ? base.stat(dir + "/" + path) : FileStat{};
}

std::vector<std::string> DirFileSystem::listDirectory(const std::string& path) {
  return path.empty() ? base.listDirectory(dir) : std::vector<std::string>{};
}

IoStatus DirFileSystem::readPieces(const std::string& path,
                                   const std::function<bool(const char*, size_t)>& take) {
  if (!isPlainEntryName(path)) return noEntry(FileOp::Open, path);
  IoStatus status = base.readPiecesByLinkRule(dir + "/" + path, take);
  status.path = path;
  return status;
}

IoStatus DirFileSystem::replaceFile(const std::string& path, const std::string& contents) {
  if (!isPlainEntryName(path)) return noEntry(FileOp::Open, path);
  IoStatus status = base.replaceFile(dir + "/" + path, contents);
  status.path = path;
  return status;
}

IoStatus DirFileSystem::replaceFileIfUnchanged(const std::string& path, const std::string& contents,
                                               const std::optional<std::string>& seen,
                                               bool* changed) {
  *changed = false;
  // A refused name is a failure and not a change on disk, so `changed` is already false here.
  if (!isPlainEntryName(path)) return noEntry(FileOp::Open, path);
  IoStatus status = base.replaceFileIfUnchanged(dir + "/" + path, contents, seen, changed);
  status.path = path;
  return status;
}

std::vector<FileSystem::FlushWarning> DirFileSystem::flushDirectories() {
  std::vector<FlushWarning> warnings = base.flushDirectories();
  // With dir "bbs", "bbs/MAIN.BBS" becomes "MAIN.BBS"; a warning about "bbs" itself does not match
  // the prefix and stays whole.
  for (FlushWarning& w : warnings)
    if (w.path.compare(0, dir.size() + 1, dir + "/") == 0) w.path.erase(0, dir.size() + 1);
  return warnings;
}

IoStatus DirFileSystem::removeFile(const std::string& path) {
  if (!isPlainEntryName(path)) return noEntry(FileOp::Remove, path);
  IoStatus status = base.removeFile(dir + "/" + path);
  status.path = path;
  return status;
}

// Refuses plain names too, so no directory can be made through this class.
IoStatus DirFileSystem::createDirectory(const std::string& path) {
  return noEntry(FileOp::Open, path);
}

}  // namespace plexbar
