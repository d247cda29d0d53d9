#pragma once
#include <string>
#include <vector>

#include "platform/build.h"
#include "platform/console.h"
#include "platform/file_system.h"

namespace plexbar {

// One whole run for the command-line arguments (without the program name):
// returns the exit status. Nothing but the display file is ever written.
int runPlexbar(const std::vector<std::string>& args, FileSystem& fs, Console& console, Build build);

}  // namespace plexbar
