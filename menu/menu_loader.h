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

// Loads the named menu file (found whatever the case of its name). Prints
// "Filename <name> not found" and the cause on standard error when it is
// missing or cannot be opened, the cause alone when it is a directory, and the
// problem when it is malformed; a read or close failure stops the run.
// `lookupPath`, when given, is looked up instead of the name shown.
MenuLoad loadCompiledMenu(FileSystem& fs, Console& console, const std::string& menuFileName,
                          CompiledMenu* menu, const std::string& lookupPath = "");

}  // namespace plexbar
