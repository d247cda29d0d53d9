/*
 * Turns the bytes of a compiled menu into lines of text that tell, option by option, whether it is
 * drawn and why. menuTable has the loader read the bytes, derives the menu as it is shown, and
 * gathers a row of cells for each option, which are then padded into columns. The verdict is
 * worked out from the derived menu, but the text cell comes from the file as read, since in the
 * derived one an option may have lost its text to a neighbour.
 */
#include "plexview/menu_table.h"

#include <algorithm>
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
  // A level whose name is empty is shown by its number.
  const char* name = levelName(level);
  return *name ? name : std::to_string(level);
}

// The lowest drawn level at or above `minPriv`, or nullptr when none is.
const int* firstLevelShown(int minPriv) {
  // The first match is returned, so kDrawnLevels must run from low to high. The loop goes by
  // reference because the address of a loop copy would dangle.
  for (const int& level : kDrawnLevels)
    if (level >= minPriv) return &level;
  return nullptr;
}

// The first test that applies gives the reason, so a hidden option without a text is reported as
// hidden.
std::string why(const CompiledMenu& menu, int slot) {
  const MenuOption& o = menu.option(slot);
  if (o.flags & 1) return "no: hidden (flags bit 0)";
  if (o.text.empty()) {
    // Of neighbours with equal texts only the last keeps its text.
    return "no: same text as option " + std::to_string(slot + 1) + " after it";
  }
  // The level named can lie above minPriv: with -1 the cell reads "from DISGRACE up".
  const int* first = firstLevelShown(o.minPriv);
  if (!first) return "no: level " + levelText(o.minPriv) + " is above SYSOP";
  std::string shown = *first == Level::TWIT    ? "yes, at every level"
                      : *first == Level::SYSOP ? "yes, at SYSOP only"
                                               : "yes, from " + levelText(*first) + " up";
  if (o.keys) shown += ", in a row of its own behind its keys";
  if (o.command == 0) shown += "; no RIP button (command 0)";
  return shown;
}

std::string padded(const std::string& s, size_t width) {
  return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

// Rows of cells as lines, each column as wide as its widest cell, two blanks
// between columns; the first column is a number, set to the right.
std::vector<std::string> columns(const std::vector<std::vector<std::string>>& rows) {
  std::vector<size_t> widths;
  for (const auto& row : rows)
    for (size_t c = 0; c < row.size(); ++c) {
      // Widths are added as longer rows turn up, so rows need not be equally long.
      if (widths.size() <= c) widths.push_back(0);
      widths[c] = std::max(widths[c], row[c].size());
    }
  std::vector<std::string> lines;
  for (const auto& row : rows) {
    std::string line;
    for (size_t c = 0; c < row.size(); ++c) {
      if (c == 0) {
        line += std::string(widths[0] - row[0].size(), ' ') + row[0];
      } else {
        line += "  ";
        // The last cell stays unpadded, as padding would only leave blanks at the end of the line.
        line += c + 1 == row.size() ? row[c] : padded(row[c], widths[c]);
      }
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

bool menuTable(const std::string& bytes, std::vector<std::string>* table, std::string* err) {
  MenuDescription file;
  if (!readMenuFile(bytes, &file, err)) return false;
  CompiledMenu menu;
  menuAsShown(file, &menu);

  // The bound is checked before the index, so a type past the groups never reaches kGroupLetters.
  std::string group = menu.headerType < kColorGroups
                          ? std::string("colour group ") + kGroupLetters[menu.headerType]
                          : "no colour group";
  std::vector<std::string> lines;
  lines.push_back("header type " + std::to_string(menu.headerType) + " (" + group + "), " +
                  std::to_string(menu.optionCount) + " options, title \"" +
                  printable(menu.title.substr(1)) + "\"");
  std::vector<std::vector<std::string>> rows = {
      {"#", "command", "level", "keys", "flags", "text", "shown"}};
  // Slots count from 1 but file.options from 0, hence the slot - 1 below.
  for (int slot = 1; slot <= menu.optionCount; ++slot) {
    const MenuOption& o = menu.option(slot);
    char flags[8];
    snprintf(flags, sizeof flags, "%04X", o.flags);
    rows.push_back({std::to_string(slot), std::to_string(o.command), levelText(o.minPriv),
                    o.keys ? keyLetters(o.keys) : "-", flags,
                    "\"" + printable(file.options[static_cast<size_t>(slot - 1)].text) + "\"",
                    why(menu, slot)});
  }
  for (std::string& line : columns(rows)) lines.push_back("  " + line);
  *table = std::move(lines);
  return true;
}

}  // namespace plexbar
