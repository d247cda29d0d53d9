#pragma once
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/file_system.h"

namespace plexbar {

// plexview --serve: the command line (without the program name) is the
// studio's; returns the exit status.
int runStudio(const std::vector<std::string>& args, FileSystem& fs, Console& console);

}  // namespace plexbar
