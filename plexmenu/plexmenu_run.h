#pragma once
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace plexbar {

// One run of plexmenu for its arguments (without the program name): returns
// the exit status, 0 done, 1 error, 2 usage. *out receives what goes to
// standard output, *err what goes to standard error.
int runPlexmenu(const std::vector<std::string>& args, FileSystem& fs, std::string* out, std::string* err);

}  // namespace plexbar
