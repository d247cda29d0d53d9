#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "menu/compiled_menu.h"
#include "platform/console.h"
#include "platform/file_system.h"

// An ICONFILE line that passed its tests: the option command it serves and
// the icon's base name (no directory, no extension, upper case).
struct IconEntry {
  uint16_t number = 0;
  std::string name;
};

struct IconList {
  std::vector<IconEntry> entries;  // in the order of the configuration lines
  bool loaded = false;             // the configuration file was found
};

// Reads the ICONFILE lines of plexbars.cfg, found as the configuration reader
// finds it (whatever the case of its name), keeping those whose number is at
// least 100 and whose icon file exists, and reports the others on the console.
IconList loadIconList(FileSystem& fs, Console& console);

// Marks every shown option whose command has an icon.
void markIconOptions(const IconList& icons, CompiledMenu& menu);

// The name of the first icon listed for `command`, or "" when none is.
std::string iconNameFor(const IconList& icons, uint16_t command);
