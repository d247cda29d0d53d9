#pragma once
// Compiled menu files for tests, with every offset and the string area given
// as the test needs them, written by the menu file writer.
#include <cstdint>
#include <string>
#include <vector>

#include "menu/menu_file.h"

namespace plexbar {

// An option record; bit 0 of `flags` hides it, the others are kept as found.
inline OptionDescription menuOption(int command, int level, uint32_t keys, int flags,
                                    const std::string& text) {
  OptionDescription o;
  o.command = static_cast<uint16_t>(command);
  o.level = static_cast<int16_t>(level);
  o.keys = keys;
  o.hidden = flags & 1;
  o.extraFlags = static_cast<uint16_t>(flags & ~1);
  o.text = text;
  return o;
}

struct MenuRecord {
  int command = 0, level = 0;
  uint32_t keys = 0;
  int flags = 0, offset = 0;
  std::string unused = std::string(kMenuRecordUnusedBytes, '\0');
};

// The header, the records and the string area as given.
inline std::string menuFileWithStrings(
    int type, const std::vector<MenuRecord>& records, const std::string& strings,
    const std::string& headerUnused = std::string(kMenuHeaderUnusedBytes, '\0')) {
  MenuDescription menu;
  menu.type = static_cast<uint16_t>(type);
  menu.unused = headerUnused;
  menu.stringArea = strings;
  for (const MenuRecord& r : records) {
    OptionDescription o = menuOption(r.command, r.level, r.keys, r.flags, "");
    o.offset = static_cast<uint16_t>(r.offset);
    o.unused = r.unused;
    menu.options.push_back(o);
  }
  return menuFileBytes(menu);
}

}  // namespace plexbar
