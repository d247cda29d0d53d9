#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "config/settings.h"
#include "menu/compiled_menu.h"

namespace plexbar {

// The three variants of a text section, one per help level.
enum class SectionLevel { NOVICE, REGULAR, EXPERT };

// What the three sections of one run are drawn with. `lastColor` is the
// colour cache: it outlives a section, so the first colours of the next
// section may be left out.
struct TextCanvas {
  std::string& display;
  const CompiledMenu& menu;
  const Settings& settings;
  // The title as the title box shows it: even length, at most 50 characters.
  std::string titleField;
  std::string lastColor;
};

// The background attribute hot keys are drawn on: that of the menu's colour
// group, or of group N for a header type without a group.
uint8_t hotKeyBackground(const Settings& settings, uint16_t headerType);

// 0x16 0x01 and a raw attribute byte (not in attributeCode form): yellow on
// the background, light green for command 101, light magenta for 301.
std::string hotKeyColor(uint8_t background, uint16_t command);

// Appends one section: section start byte, title box, option box with the
// rows of every level that has a menu, footer. Returns the rows a caller of
// each level with a menu sees, as sectionRowsByLevel counts them.
std::array<int, kLevelSlots> drawSection(TextCanvas& canvas, SectionLevel level);

// Appends the option box bottom, the prompt row and the cursor row. Its
// colours are written directly and leave the cache alone.
void writeFooter(std::string& display, const Settings& settings);

// The rows of a section a caller of `level` sees, key rows included, from
// the title box to the prompt row.
int sectionRowsAt(const CompiledMenu& menu, const Settings& settings, SectionLevel section,
                  int level);
// The same for every level at once, indexed by levelSlot.
std::array<int, kLevelSlots> sectionRowsByLevel(const CompiledMenu& menu, const Settings& settings,
                                                SectionLevel section);

}  // namespace plexbar
