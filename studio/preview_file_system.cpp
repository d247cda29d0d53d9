#include "studio/preview_file_system.h"

#include <cerrno>

#include "platform/upper_case.h"

namespace plexbar {

namespace {

bool isConfiguration(const std::string& path) {
  return plainUpper(path) == plainUpper(kConfigurationName);
}

}  // namespace

FileStat PreviewFileSystem::stat(const std::string& path) {
  if (written.count(path)) return FileStat{true};
  if (configuration && isConfiguration(path)) return FileStat{true};
  // Nothing here is written to disk, so a read-only display file does not
  // stop the preview as it stops a run.
  FileStat st = base.stat(path);
  st.readOnly = false;
  return st;
}

std::vector<std::string> PreviewFileSystem::listDirectory(const std::string& path) {
  std::vector<std::string> names = base.listDirectory(path);
  if (!path.empty()) return names;
  bool listed = false;
  for (const std::string& name : names) listed = listed || isConfiguration(name);
  // A configuration typed in the page before there is one on disk.
  if (configuration && !listed) names.push_back(kConfigurationName);
  for (const auto& [name, contents] : written) {
    bool there = false;
    for (const std::string& n : names) there = there || n == name;
    if (!there) names.push_back(name);
  }
  return names;
}

IoStatus PreviewFileSystem::readPieces(const std::string& path,
                                       const std::function<bool(const char*, size_t)>& take) {
  const std::string* held = nullptr;
  if (auto it = written.find(path); it != written.end())
    held = &it->second;
  else if (configuration && isConfiguration(path))
    held = &*configuration;
  if (!held) return base.readPieces(path, take);
  if (!held->empty()) take(held->data(), held->size());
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
