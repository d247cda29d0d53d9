#pragma once
#include <string>

#include "platform/file_system.h"

namespace plexbar {

// Whether `name` can take an output file, checked before the work that makes
// it: its directory is there, and it is no directory, device or FIFO. False,
// with `err` naming the file and the cause, when it cannot.
bool checkOutputFile(FileSystem& fs, const std::string& name, std::string* err);

// Writes the whole output file `name` (its directories found as an input's
// are) in place of any old one. False, with `err` naming the file and the
// cause in the system's words, when it was not written.
bool writeOutputFile(FileSystem& fs, const std::string& name, const std::string& contents,
                     std::string* err);

// `dir` and `name` joined with one slash.
std::string joinPath(const std::string& dir, const std::string& name);

}  // namespace plexbar
