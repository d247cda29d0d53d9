#pragma once
#include <string>

#include "platform/file_system.h"

namespace plexbar {

constexpr size_t kMaxName = 255;

// The upper-cased argument, with ".MNU" appended when it holds none.
std::string menuFileNameFor(const std::string& argument);

// The menu file name's part before its first ".MNU", then ".BBS".
std::string displayFileNameFor(const std::string& menuFileName);

// The names of one menu's run. The upper-cased names are shown and give the
// display file its own name; the lookups keep the letter case the user typed,
// so that of "menus/" and "Menus/" the one typed is used.
struct MenuNames {
  std::string menuFile;
  std::string displayFile;
  std::string menuLookup;     // the argument as typed, ".MNU" appended as in menuFile
  std::string displayLookup;  // the directories as typed, then displayFile's last part
};

MenuNames menuNamesFor(const std::string& argument);

// The compiled menu file a name on a command line means: the file of that
// name when there is one, else the one plexbar reads for it ("main" finds
// MAIN.MNU); "" when there is neither.
std::string findMenuFile(FileSystem& fs, const std::string& name);

// The display file the same way: the file of that name, else the one plexbar
// writes for it ("doors" finds DOORS.BBS).
std::string findDisplayFile(FileSystem& fs, const std::string& name);

}  // namespace plexbar
