/*
 * Builds a lookup that reads icon files from the display file's own directory and gives nullopt
 * for one that is missing, a directory or unreadable.
 */
#include "plexview/icon_files.h"

#include "platform/path_lookup.h"

namespace plexbar {

IconSource iconsBeside(FileSystem& fs, const std::string& displayPath) {
  const size_t slash = displayPath.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : displayPath.substr(0, slash + 1);
  // `fs` is held by reference and must outlive the returned function; `dir` is copied.
  return [&fs, dir](const std::string& fileName) -> std::optional<std::string> {
    std::string path = findEntry(fs, dir + fileName);
    if (path.empty() || fs.stat(path).isDirectory) return std::nullopt;
    std::string bytes;
    if (!fs.readFile(path, &bytes).ok()) return std::nullopt;
    return bytes;
  };
}

}  // namespace plexbar
