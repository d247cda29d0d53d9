#pragma once
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/file_system.h"

namespace plexbar {

// One run of plexmenu for its arguments (without the program name): returns
// the exit status, 0 done, 1 error, 2 usage, 203 out of memory.
int runPlexmenu(const std::vector<std::string>& args, FileSystem& fs, Console& console);

}  // namespace plexbar
