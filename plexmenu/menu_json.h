#pragma once
#include <string>

#include "menu/menu_file.h"
#include "plexmenu/json_lines.h"

namespace plexbar {

// The JSON form of a menu:
//   {"type": "N", "title": "MAIN", "options": [
//     {"command": 101, "level": "NORMAL", "keys": "", "hidden": false, "text": "Files"}, …]}
// "type" is a group letter (N M F C CH) or a number, "level" a level name
// (TWIT … HIDDEN) or a number, "keys" the host's key letters 1-8 and A-X.
// "keys" and "hidden" may be left out. A dump of a foreign file adds
// "unused" (header and records), "extraFlags", "stringArea" and "offset".

// Reads a menu's JSON form. False with *problem (its line) on anything that
// does not describe a menu file.
bool menuFromJson(const std::string& text, MenuDescription* menu, JsonProblem* problem);

// The JSON form, one option a line; menuFromJson reads it back unchanged.
std::string menuToJson(const MenuDescription& menu);

}  // namespace plexbar
