#pragma once
#include <cstdint>
#include <vector>

#include "config/settings.h"
#include "menu/compiled_menu.h"

namespace plexbar {

// Where a header type's first icon row and first plain row begin, counted
// from the top of the first button row, for an icon area of `iconAreaHeight`.
// The plain rows always begin below the icon area.
struct RowOffsets {
  int64_t plain = 0;
  int64_t icon = 0;
};
RowOffsets rowOffsetsFor(uint16_t headerType, int64_t iconAreaHeight);

// One drawable option's button on the RIP screen, corners as computed
// (before a coordinate past 1295 is written as 1295). A corner is at most a
// few tens of thousands (255 options in rows of at least one); a run holds
// one of these for every option of every drawn level.
struct ButtonPlace {
  int slot = 0;  // the option's place in the menu, from 1
  bool icon = false;
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// One privilege level's RIP menu.
struct LevelLayout {
  int level = 0;
  int64_t rowCount = 0;              // rows the header makes room for
  int64_t iconAreaHeight = 0;        // of this level's own icon options
  int64_t contentHeight = 0;         // the height Y the header is drawn for, with SYSOP's icon area
  std::vector<ButtonPlace> buttons;  // the level's drawable options in menu order
  int64_t bottom = 0;                // the lowest y drawn: frame, panel or a button
};

// The RIP menus of the drawn levels, TWIT first. Pure: icon options are the
// ones markIconOptions has marked. A level whose `bottom` is 350 or more runs
// below a RIP caller's screen.
std::vector<LevelLayout> layoutRipMenus(const CompiledMenu& menu, const Settings& settings);

}  // namespace plexbar
