#include "platform/path_lookup.h"

#include <algorithm>
#include <vector>

#include "platform/upper_case.h"

namespace plexbar {

namespace {

bool equalIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && plainUpper(a) == plainUpper(b);
}

// Resolves one component inside `dir` (a prefix ending in '/' or ""): the
// name as given, then in capitals, then the first in any letter case.
std::string resolveComponent(FileSystem& fs, const std::string& dir, const std::string& name) {
  if (name.empty() || name == "." || name == "..") return dir + name;
  if (fs.stat(dir + name).exists) return dir + name;
  std::string upper = plainUpper(name);
  if (upper != name && fs.stat(dir + upper).exists) return dir + upper;
  std::vector<std::string> names = fs.listDirectory(dir);
  std::sort(names.begin(), names.end());
  for (const std::string& candidate : names)
    if (equalIgnoringCase(candidate, name)) return dir + candidate;
  return "";
}

// Resolves every component but the last; returns the resolved directory
// prefix (ending in '/' or "") and sets *last to the final component.
bool resolveDirectory(FileSystem& fs, const std::string& path, std::string* dir,
                      std::string* last) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t slash = path.find('/', start);
    parts.push_back(path.substr(start, slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  *last = parts.back();
  parts.pop_back();
  std::string prefix;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i == 0 && parts[i].empty()) {
      prefix.push_back('/');  // the root; prefix is still empty here
      continue;
    }
    std::string resolved = resolveComponent(fs, prefix, parts[i]);
    if (resolved.empty()) return false;
    prefix = resolved + "/";
  }
  *dir = prefix;
  return true;
}

}  // namespace

std::string findEntry(FileSystem& fs, const std::string& path) {
  if (path.empty()) return "";
  std::string dir, last;
  if (!resolveDirectory(fs, path, &dir, &last)) return "";
  if (last.empty()) return fs.stat(dir).exists ? dir : "";
  return resolveComponent(fs, dir, last);
}

std::string pathForCreate(FileSystem& fs, const std::string& path) {
  std::string dir, last;
  if (!resolveDirectory(fs, path, &dir, &last)) return path;
  return dir + last;
}

bool fileExists(FileSystem& fs, const std::string& path) { return !findEntry(fs, path).empty(); }

}  // namespace plexbar
