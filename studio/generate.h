#pragma once
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace plexbar {

// plexbar's run for the menus given (all of them when empty), on disk:
// its console lines and exit status.
int generateOnDisk(FileSystem& dir, const std::vector<std::string>& menuNames,
                   std::string* console);

}  // namespace plexbar
