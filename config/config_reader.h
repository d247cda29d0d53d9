#pragma once
#include <functional>
#include <string>

#include "config/config_report.h"
#include "config/settings.h"
#include "platform/console.h"
#include "platform/file_system.h"

namespace plexbar {

// Reads plexbars.cfg from the current directory (whatever the case of its
// name) into the settings and the output switches, printing its console
// lines. A missing file leaves the defaults; a file that exists but cannot be
// read stops the run. The file is read a line at a time, each line cut at 255
// bytes, so a run holds no more of it whatever its size; `onLine`, when
// given, is told what each line did as it is read.
void readConfiguration(FileSystem& fs, Console& console, Settings& settings, OutputSwitches& switches,
                       const std::function<void(const LineReport&)>& onLine = {});

// The same for the contents of a configuration file already in memory.
// Values the run could not work with are refused line by line with a
// warning on the console's error stream, keeping what was there or using
// the nearest value allowed.
ConfigReport applyConfiguration(const std::string& contents, Console& console, Settings& settings,
                                         OutputSwitches& switches);

// The help level a help-level keyword token gives: the word after its first
// "_" when that is NOVICE, REGULAR or EXPERT, otherwise NOVICE. Prints
// "<LEVEL> users get level " and then the level on the same line.
std::string helpLevelFromKeyword(const std::string& keywordToken, Console& console);

// The name a no-menu keyword token stores: the token without "NO_", or what
// follows a further "_" (NO_TWIT_WELCOME gives WELCOME). Printed as a line.
std::string noMenuNameFromKeyword(const std::string& keywordToken, Console& console);

}  // namespace plexbar
