#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "menu/compiled_menu.h"
#include "platform/console.h"
#include "platform/file_system.h"

namespace plexbar {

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

// What the icon pass made of one ICONFILE line.
struct IconLineReport {
  size_t lineNumber = 0;  // from 1
  std::string text;
  bool numberValid = false;  // a decimal number of 0 to 65535
  uint16_t number = 0;
  std::string file;  // the icon file looked for
  bool found = false;
  bool kept = false;                 // it serves the options of its command
  std::vector<std::string> printed;  // what a run prints for it
};

// Reads the ICONFILE lines of the configuration file at `path` a line at a
// time, keeping those whose number is at least 100 and whose icon file
// exists; `onLine` is told what became of each. Prints nothing.
IoStatus readIconFile(FileSystem& fs, const std::string& path, IconList& icons,
                      const std::function<void(const IconLineReport&)>& onLine);

// One line of a configuration file as the icon pass takes it: an ICONFILE
// line is judged and, when it passes, its icon listed; any other line gives
// nothing. Prints nothing.
std::optional<IconLineReport> readIconLine(FileSystem& fs, size_t lineNumber,
                                           const std::string& line, IconList& icons);

// A run's icon pass over plexbars.cfg, found as the configuration reader
// finds it (whatever the case of its name), printing the run's lines.
IconList loadIconList(FileSystem& fs, Console& console);

// An ICONFILE line of plexbars.cfg kept from the one reading of the file.
struct HeldIconLine {
  size_t lineNumber = 0;  // from 1
  std::string text;
};

// The same icon pass over the ICONFILE lines kept when the configuration was
// read (`found` false: there was no configuration file), so that the file is
// not read a second time.
IconList loadIconList(FileSystem& fs, Console& console, bool found,
                      const std::vector<HeldIconLine>& lines);

// The path to look an ICONFILE line's icon file up under (whatever its
// letter case): a backslash, as written in configurations carried over from
// DOS, separates directories too.
std::string iconLookupPath(const std::string& file);

// Marks every shown option whose command has an icon.
void markIconOptions(const IconList& icons, CompiledMenu& menu);

// The name of the first icon listed for `command`, or "" when none is.
std::string iconNameFor(const IconList& icons, uint16_t command);

}  // namespace plexbar
