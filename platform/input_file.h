#pragma once
#include <cstddef>
#include <string>

#include "platform/file_system.h"

namespace plexbar {

// Reads the whole input file at `path`, which the user named `name`. A file
// larger than `limit` bytes is refused unread, as one that no `kind` ("compiled
// menu") is. False, with `err` naming the file and the cause ("MAIN.MNU: is a
// directory"), when `path` is empty (nothing found), not a regular file, or
// cannot be read.
bool readInputFile(FileSystem& fs, const std::string& name, const std::string& path, size_t limit,
                   const std::string& kind, std::string* bytes, std::string* err);

}  // namespace plexbar
