/*
 * Finds the compiled menus of a directory and reads each into an entry for the page. listMenus
 * describes them all in sorted order, while findMenu describes just the one whose name matches the
 * directory's own listing.
 */
#include "studio/menu_list.h"

#include <algorithm>

#include "config/group_letters.h"
#include "menu/menu_loader.h"
#include "platform/upper_case.h"

namespace plexbar {

namespace {

bool endsWithMnu(const std::string& name) {
  // The size must exceed 4, so a file called just ".mnu" is no menu and the name cut from it is
  // never empty.
  return name.size() > 4 && plainUpper(name.substr(name.size() - 4)) == ".MNU";
}

MenuEntry describeMenu(FileSystem& dir, const std::string& file) {
  MenuEntry entry;
  entry.file = file;
  entry.name = file.substr(0, file.size() - 4);
  std::string bytes;
  auto menu = std::make_shared<CompiledMenu>();
  if (dir.stat(file).isDirectory || !dir.readFile(file, &bytes, kMaxMenuFileBytes + 1).ok()) {
    entry.problem = "cannot be read";
  } else if (parseCompiledMenu(bytes, menu.get(), &entry.problem) == MenuLoad::Loaded) {
    entry.title = menu->title.size() > 1 ? menu->title.substr(1) : "";
    // Header types below 5 index the letter table; a higher one, say 7, is shown as "7".
    entry.type =
        menu->headerType < 5 ? kGroupLetters[menu->headerType] : std::to_string(menu->headerType);
    entry.compiled = std::move(menu);
  }
  return entry;
}

}  // namespace

std::vector<MenuEntry> listMenus(FileSystem& dir) {
  std::vector<std::string> names = dir.listDirectory("");
  std::sort(names.begin(), names.end());
  std::vector<MenuEntry> menus;
  for (const std::string& name : names)
    if (endsWithMnu(name)) menus.push_back(describeMenu(dir, name));
  return menus;
}

std::optional<MenuEntry> findMenu(FileSystem& dir, const std::string& name) {
  // The comparison minds case: "main" finds "main.mnu" but not "MAIN.MNU".
  for (const std::string& file : dir.listDirectory(""))
    if (endsWithMnu(file) && file.substr(0, file.size() - 4) == name)
      return describeMenu(dir, file);
  return std::nullopt;
}

}  // namespace plexbar
