#pragma once
// Reading fixtures and outputs in tests.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace plexbar {

inline std::string readWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A file of the source tree, named from its top, e.g. "menu/testdata/WORKED.MNU".
inline std::string readSourceFile(const std::string& relative) {
  return readWholeFile(std::filesystem::path(PLEXBAR_SOURCE_DIR) / relative);
}

}  // namespace plexbar
