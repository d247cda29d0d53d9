/*
 * Lays a map of written files over a real directory, so that a run can read back its own output
 * while the disk stays as it was. Lookups try the map first and fall through to the base;
 * replacing and removing touch only the map.
 */
#include "studio/preview_file_system.h"

#include <cerrno>

namespace plexbar {

FileStat PreviewFileSystem::stat(const std::string& path) {
  if (written.count(path)) return FileStat{true};
  // Nothing here is written to disk, so a read-only display file does not
  // stop the preview as it stops a run.
  FileStat st = base.stat(path);
  st.readOnly = false;
  return st;
}

std::vector<std::string> PreviewFileSystem::listDirectory(const std::string& path) {
  std::vector<std::string> names = base.listDirectory(path);
  if (!path.empty()) return names;
  // Written names are added to the root listing only, and a name the base already lists is not
  // repeated.
  for (const auto& [name, contents] : written) {
    bool there = false;
    for (const std::string& n : names) there = there || n == name;
    if (!there) names.push_back(name);
  }
  return names;
}

IoStatus PreviewFileSystem::readPieces(const std::string& path,
                                       const std::function<bool(const char*, size_t)>& take) {
  auto it = written.find(path);
  if (it == written.end()) return base.readPieces(path, take);
  // Empty contents succeed without a call to `take`. Otherwise everything goes out as one piece,
  // so its answer has nothing left to stop.
  if (!it->second.empty()) take(it->second.data(), it->second.size());
  return IoStatus{};
}

IoStatus PreviewFileSystem::replaceFile(const std::string& path, const std::string& contents) {
  written[path] = contents;
  return IoStatus{};
}

IoStatus PreviewFileSystem::removeFile(const std::string& path) {
  written.erase(path);
  return IoStatus{};
}

IoStatus PreviewFileSystem::createDirectory(const std::string& path) {
  return ioFailure(EACCES, FileOp::Open, IoSide::Writing, path);
}

}  // namespace plexbar
