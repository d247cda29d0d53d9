#pragma once
#include <string>
#include <vector>

namespace plexbar {

// A compiled menu file as a table, one line per option: its number,
// command, level, keys, flags, text, and whether the menus show it and why.
// A file the menu loader refuses is refused here too (false, *err the cause).
bool menuTable(const std::string& bytes, std::vector<std::string>* table, std::string* err);

}  // namespace plexbar
