#pragma once
#include <string>

#include "picture/rip_scene.h"
#include "platform/file_system.h"

namespace plexbar {

// The icons a display file's RIP buttons name, read as the caller's terminal
// would find them: from the display file's own directory, the name matched
// in any letter case.
IconSource iconsBeside(FileSystem& fs, const std::string& displayPath);

}  // namespace plexbar
