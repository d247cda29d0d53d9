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
// `found`, when given, receives the stat of what was found.
std::string resolveComponent(FileSystem& fs, const std::string& dir, const std::string& name,
                             FileStat* found) {
  if (name.empty() || name == "." || name == "..") {
    if (found) *found = fs.stat(dir + name);
    return dir + name;
  }
  FileStat st = fs.stat(dir + name);
  if (!st.exists) {
    std::string upper = plainUpper(name);
    if (upper != name && (st = fs.stat(dir + upper)).exists) {
      if (found) *found = st;
      return dir + upper;
    }
    std::vector<std::string> names = fs.listDirectory(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& candidate : names)
      if (equalIgnoringCase(candidate, name)) {
        if (found) *found = fs.stat(dir + candidate);
        return dir + candidate;
      }
    return "";
  }
  if (found) *found = st;
  return dir + name;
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
    std::string resolved = resolveComponent(fs, prefix, parts[i], nullptr);
    if (resolved.empty()) return false;
    prefix = resolved + "/";
  }
  *dir = prefix;
  return true;
}

}  // namespace

std::string findEntry(FileSystem& fs, const std::string& path, FileStat* found) {
  if (found) *found = FileStat{};
  if (path.empty()) return "";
  std::string dir, last;
  if (!resolveDirectory(fs, path, &dir, &last)) return "";
  if (last.empty()) {
    FileStat st = fs.stat(dir);
    if (!st.exists) return "";
    if (found) *found = st;
    return dir;
  }
  return resolveComponent(fs, dir, last, found);
}

std::string pathForCreate(FileSystem& fs, const std::string& path) {
  std::string dir, last;
  if (!resolveDirectory(fs, path, &dir, &last)) return path;
  return dir + last;
}

bool fileExists(FileSystem& fs, const std::string& path) { return !findEntry(fs, path).empty(); }

}  // namespace plexbar
