#pragma once
#include <string>

#include "platform/file_system.h"

namespace plexbar {

// Writes a whole output file in place of any old one; on failure false, with
// `err` naming the path and what went wrong.
bool writeOutputFile(FileSystem& fs, const std::string& path, const std::string& contents, std::string* err);

// `dir` and `name` joined with one slash.
std::string joinPath(const std::string& dir, const std::string& name);

}  // namespace plexbar
