#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "menu/compiled_menu.h"
#include "platform/file_system.h"

namespace plexbar {

// A compiled menu of the directory, for the page's list.
struct MenuEntry {
  std::string file;     // as in the directory: "main.mnu"
  std::string name;     // what plexbar is given: "main"
  std::string title;    // CP437
  std::string type;     // the colour group its header type selects: "N" ... "CH", or the number
  std::string problem;  // why it cannot be read; "" when it can
  std::shared_ptr<const CompiledMenu> compiled;  // as read; null when it cannot be
};

// Every .MNU of the directory, whatever the case of its name, by name.
std::vector<MenuEntry> listMenus(FileSystem& dir);

// The menu entry called `name`, nullopt when the directory has none: the
// only way a name from a request becomes a file.
std::optional<MenuEntry> findMenu(FileSystem& dir, const std::string& name);

}  // namespace plexbar
