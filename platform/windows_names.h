#pragma once
#include <string>

namespace plexbar {

// Names cross the Win32 API as UTF-16; inside the program they are UTF-8, as
// the command line arrives (the programs ask Windows for UTF-8 as their code
// page). False when `utf8` is not valid UTF-8.
bool wideName(const std::string& utf8, std::wstring* wide);
std::string narrowName(const std::wstring& wide);

}  // namespace plexbar
