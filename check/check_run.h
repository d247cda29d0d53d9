#pragma once
#include <optional>
#include <string>

#include "check/check_report.h"
#include "platform/console.h"
#include "platform/file_system.h"

namespace plexbar {

enum class CheckOutput { Text, Json };

// plexbar --check: reads the configuration (plexbars.cfg, or `configFile`)
// exactly as a run does and explains it line by line; given a menu name as
// well, tells for each privilege level whether its menus fit the screen.
// Writes no file. Prints the report as text, or as one JSON document.
// Returns 0 when nothing needs attention, 1 when something does, 2 when a
// file named on the command line cannot be read. What `held` gives is not
// read again.
int runCheck(FileSystem& fs, Console& console, const std::optional<std::string>& configFile,
             const std::optional<std::string>& menuName, CheckOutput output = CheckOutput::Text,
             const HeldInputs& held = {});

}  // namespace plexbar
