#include "plexview/menu_table.h"

#include <cstdio>

#include "config/group_letters.h"
#include "config/levels.h"
#include "menu/key_letters.h"
#include "menu/menu_loader.h"
#include "platform/run_error.h"
#include "reader/route_report.h"

namespace plexbar {

namespace {

std::string levelText(int level) {
  const char* name = levelName(level);
  return *name ? name : std::to_string(level);
}

// The lowest drawn level at or above `minPriv`, or nullptr when none is.
const int* firstLevelShown(int minPriv) {
  for (const int& level : kDrawnLevels)
    if (level >= minPriv) return &level;
  return nullptr;
}

std::string why(const CompiledMenu& menu, int slot) {
  const MenuOption& o = menu.option(slot);
  if (o.flags & 1) return "no: hidden (flags bit 0)";
  if (o.text.empty()) {
    // Of neighbours with equal texts only the last keeps its text.
    return "no: same text as option " + std::to_string(slot + 1) + " after it";
  }
  const int* first = firstLevelShown(o.minPriv);
  if (!first) return "no: level " + levelText(o.minPriv) + " is above SYSOP";
  std::string shown = *first == Level::TWIT ? "yes, at every level" : *first == Level::SYSOP ? "yes, at SYSOP only"
                                                                               : "yes, from " + levelText(*first) + " up";
  if (o.keys) shown += ", in a row of its own behind its keys";
  if (o.command == 0) shown += "; no RIP button (command 0)";
  return shown;
}

std::string padded(const std::string& s, size_t width) { return s.size() >= width ? s : s + std::string(width - s.size(), ' '); }

}  // namespace

bool menuTable(const std::string& bytes, std::vector<std::string>* table, std::string* err) {
  MenuDescription file;
  if (!readMenuFile(bytes, &file, err)) return false;
  CompiledMenu menu;
  menuAsShown(file, &menu);

  std::string group = menu.headerType < kColorGroups ? std::string("colour group ") + kGroupLetters[menu.headerType] : "no colour group";
  std::vector<std::string> lines;
  lines.push_back("header type " + std::to_string(menu.headerType) + " (" + group + "), " +
                  std::to_string(menu.optionCount) + " options, title \"" + printable(menu.title.substr(1)) + "\"");
  lines.push_back("  #  command  level      keys      flags  text                  shown");
  for (int slot = 1; slot <= menu.optionCount; ++slot) {
    const MenuOption& o = menu.option(slot);
    std::string text = printable(file.options[static_cast<size_t>(slot - 1)].text);
    char head[64];
    snprintf(head, sizeof head, "%3d  %-7u  %-9s  %-8s  %04X   ", slot, o.command, levelText(o.minPriv).c_str(),
             o.keys ? keyLetters(o.keys).c_str() : "-", o.flags);
    lines.push_back(std::string(head) + padded("\"" + text + "\"", 22) + why(menu, slot));
  }
  *table = std::move(lines);
  return true;
}

}  // namespace plexbar
