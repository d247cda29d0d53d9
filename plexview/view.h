#pragma once
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/file_system.h"

namespace plexbar {

// One run of plexview for its command-line arguments (without the program
// name); returns the exit status: 0 done, 1 error, 2 usage, 203 out of memory.
// The screen is in colour where the console's style says so, unless --plain
// or --color says otherwise.
int runPlexview(const std::vector<std::string>& args, FileSystem& fs, Console& console);

}  // namespace plexbar
