#pragma once
// What every display file a successful run writes must satisfy, whatever the
// menu and configuration: shared by the fuzz checks and the driver's tests.
#include <cstddef>
#include <string>

namespace plexbar {

// The longest line (without its CR LF) the display file may hold: the
// longest the format produces (fuzz/README.md gives the reckoning), a SYSOP
// button line behind the level codes of 254 options without a command.
constexpr size_t kMaxDisplayLine = 890;

// Checks a display file that a successful run wrote with the given
// configuration file contents: dispatch header, jumps, sections, RIP
// commands and line lengths.
std::string checkDisplayFile(const std::string& display, const std::string& configuration);

}  // namespace plexbar
