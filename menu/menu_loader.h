#pragma once
#include <string>

#include "menu/compiled_menu.h"
#include "menu/menu_file.h"
#include "platform/console.h"
#include "platform/file_system.h"

namespace plexbar {

enum class MenuLoad {
  Loaded,
  NotFound,   // missing, or found but not openable; the message is printed
  Malformed,  // cut short inside its header or records, or too many options
};

// The menu as the renderers take it: the title behind one blank, at most
// 255 bytes; texts cut or padded to 18 bytes; no text for hidden options, nor
// for all but the last of neighbours with equal texts.
void menuAsShown(const MenuDescription& file, CompiledMenu* menu);

// Parses the bytes of a compiled menu file. On Malformed, *problem says why.
MenuLoad parseCompiledMenu(const std::string& bytes, CompiledMenu* menu, std::string* problem);

// What reading a compiled menu file came to; the caller tells it.
struct MenuReading {
  MenuLoad result = MenuLoad::Loaded;
  std::string path;        // where the file was found; "" when nowhere
  IoStatus status;         // a failed open (NotFound) or a failed read after it
  bool directory = false;  // NotFound: a directory stands in the menu's place
  std::string problem;     // Malformed: why
};

// Reads the menu file at `lookupPath` (found whatever the case of its name)
// as a run reads it, no more than a menu file can hold. Prints nothing.
MenuReading readCompiledMenu(FileSystem& fs, const std::string& lookupPath, CompiledMenu* menu);

// A run's loading of the named menu file: prints "Filename <name> not found"
// and the cause on standard error when it is missing or cannot be opened, the
// cause alone when it is a directory, and the problem when it is malformed; a
// read or close failure stops the run. `lookupPath`, when
// given, is looked up instead of the name shown.
MenuLoad loadCompiledMenu(FileSystem& fs, Console& console, const std::string& menuFileName,
                          CompiledMenu* menu, const std::string& lookupPath = "");

}  // namespace plexbar
