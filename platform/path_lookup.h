#pragma once
#include <string>

#include "platform/file_system.h"

namespace plexbar {

// The path of the existing entry that `path` names, each component matched
// exactly, failing that in capitals, failing that without regard to letter
// case (as the DOS file system does; of several, the first in byte order);
// "" when there is none. A directory counts as an entry.
// Wildcards are ordinary characters. `found`, when given, receives what
// FileSystem::stat says of the entry, so that its caller need not ask again.
std::string findEntry(FileSystem& fs, const std::string& path, FileStat* found = nullptr);

// The path to create a file named `path` under: the directories resolved as
// findEntry does, the file's own name kept as given.
std::string pathForCreate(FileSystem& fs, const std::string& path);

// True when findEntry finds something.
bool fileExists(FileSystem& fs, const std::string& path);

}  // namespace plexbar
