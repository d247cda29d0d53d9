#pragma once
#include <functional>
#include <string>

#include "config/config_report.h"
#include "config/settings.h"
#include "platform/console.h"
#include "platform/file_system.h"

namespace plexbar {

// Reads the configuration file at `path` a line at a time, each line cut at
// 255 bytes, so that no more of it is held whatever its size, into the
// settings and the output switches; `onLine` is told what each line did as
// it is read. Prints nothing: what a run prints for a line is in its report.
// The lines before a failure have been handed on.
IoStatus readConfigurationFile(FileSystem& fs, const std::string& path, Settings& settings,
                               OutputSwitches& switches,
                               const std::function<void(const LineReport&)>& onLine);

// What a run prints for one line of the configuration.
void printLineReport(Console& console, const LineReport& line);

// Whether a RIP colour field (by RipColourField) holds 15 minus the number
// written.
bool ripColourReversed(int field);

// A run's reading of plexbars.cfg from the current directory (whatever the
// case of its name), printing its console lines. A missing file leaves the
// defaults (false); a file that exists but cannot be read stops the run.
bool readConfiguration(FileSystem& fs, Console& console, Settings& settings,
                       OutputSwitches& switches,
                       const std::function<void(const LineReport&)>& onLine = {});

// The same for the text of plexbars.cfg already in memory (the studio's
// page holds it), printed as a run prints the file.
void readConfiguration(const std::string& contents, Console& console, Settings& settings,
                       OutputSwitches& switches,
                       const std::function<void(const LineReport&)>& onLine = {});

// The same for the contents of a configuration file already in memory,
// printing nothing. Values the run could not work with are refused line by
// line with a warning in the line's report, keeping what was there or using
// the nearest value allowed.
ConfigReport applyConfiguration(const std::string& contents, Settings& settings,
                                OutputSwitches& switches);

// The help level a help-level keyword token gives: the word after its first
// "_" when that is NOVICE, REGULAR or EXPERT, otherwise NOVICE.
std::string helpLevelFromKeyword(const std::string& keywordToken);

// The name a no-menu keyword token stores: the token without "NO_", or what
// follows a further "_" (NO_TWIT_WELCOME gives WELCOME), before it is cut to
// the host's 100 bytes.
std::string noMenuNameFromKeyword(const std::string& keywordToken);

}  // namespace plexbar
