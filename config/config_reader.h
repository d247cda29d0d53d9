#pragma once
#include <string>

#include "config/settings.h"
#include "platform/console.h"
#include "platform/file_system.h"

// Reads plexbars.cfg from the current directory (whatever the case of its
// name) into the settings and the output switches, printing its console
// lines. A missing file leaves the defaults; a file that exists but cannot be
// read stops the run.
void readConfiguration(FileSystem& fs, Console& console, Settings& settings, OutputSwitches& switches);

// The same for the contents of a configuration file already in memory.
void applyConfiguration(const std::string& contents, Console& console, Settings& settings,
                        OutputSwitches& switches);
