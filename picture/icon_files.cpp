#include "picture/icon_files.h"

#include "platform/path_lookup.h"

namespace plexbar {

namespace {

// Far above a full screen's image (640 x 350 in 16 colours is 112 KB): a
// larger file is no icon and is not read.
constexpr size_t kMaxIconFileBytes = 1 << 20;

}  // namespace

IconSource iconsBeside(FileSystem& fs, const std::string& displayPath) {
  const size_t slash = displayPath.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : displayPath.substr(0, slash + 1);
  return [&fs, dir](const std::string& fileName) -> std::optional<std::string> {
    std::string path = findEntry(fs, dir + fileName);
    if (path.empty() || fs.stat(path).isDirectory) return std::nullopt;
    std::string bytes;
    if (!fs.readFile(path, &bytes, kMaxIconFileBytes + 1).ok() || bytes.size() > kMaxIconFileBytes)
      return std::nullopt;
    return bytes;
  };
}

}  // namespace plexbar
