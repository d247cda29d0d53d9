#pragma once
#include <string>

#include "platform/file_system.h"
#include "plexview/refusal.h"

namespace plexbar {

// Writes a whole output file in place of any old one; a failure is refused
// (Refusal, status 1) with the path and what went wrong.
void writeOutputFile(FileSystem& fs, const std::string& path, const std::string& contents);

// `dir` and `name` joined with one slash.
std::string joinPath(const std::string& dir, const std::string& name);

}  // namespace plexbar
