#pragma once
#include <string>
#include <vector>

namespace plexbar {

// A compiled menu file as a table, one line per option: its number,
// command, level, keys, flags, text, and whether the menus show it and why.
// A file the menu loader refuses is refused here too (Refusal, status 1).
std::vector<std::string> menuTable(const std::string& bytes);

}  // namespace plexbar
