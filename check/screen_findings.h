#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/config_check.h"
#include "config/settings.h"
#include "menu/compiled_menu.h"
#include "rip/icon_list.h"
#include "rip/rip_layout.h"
#include "text/text_renderer.h"

namespace plexbar {

// What one privilege level's callers get of a menu: its screens' sizes.
struct LevelFit {
  int level = 0;
  bool textMenus = false;  // the display file has text menus (not NO_ANSI)
  bool textMenu = false;   // and one for this level (not NO_level)
  int noviceRows = 0, regularRows = 0;
  bool ripMenu = false;   // the display file has RIP menus
  int64_t ripBottom = 0;  // the lowest pixel row the RIP menu draws
  bool fits = true;       // every screen fits
};

// One line of what the callers' screens show of a menu: a level's screens
// in words (`said`, with `fit`), or a finding.
struct ScreenLine {
  bool said = false;
  LevelFit fit;
  Finding finding;  // its text is the line's, a finding or not
  // The privilege level it is seen at, and whether at the levels above it
  // too; none for a finding on every level's screen.
  std::optional<int> level;
  bool andAbove = false;
};

// What each level's callers see of a menu, for the check to print; the
// counts tell a run whether to point to the check.
struct ScreenReport {
  std::vector<ScreenLine> lines;
  size_t levelsNotFitting = 0;  // levels with a text or RIP screen too large
  size_t hiddenKeys = 0;        // options whose hot key cannot be told apart
  size_t attention = 0;         // other findings that need attention
};

// The screens of every drawn level (text rows, the RIP menu's reach), the
// options one level sees with the same hot key, hot keys drawn in the
// colour under them (text and RIP), RIP labels in their face's colour and
// the icon options. `menu` has its icon options marked (markIconOptions).
ScreenReport reportScreens(const CompiledMenu& menu, const Settings& settings,
                           const OutputSwitches& switches, const IconList& icons);

// The counts alone, for a run: whether to point to the check. `ripLevels`
// and `textRows`, when given, are the RIP layout and the text menus' rows
// the run drew of the same menu and settings, used instead of laying them
// out again.
ScreenReport countScreenFaults(const CompiledMenu& menu, const Settings& settings,
                               const OutputSwitches& switches,
                               const std::vector<LevelLayout>* ripLevels = nullptr,
                               const TextMenuRows* textRows = nullptr);

// Control bytes in caret notation, so that a tab shows and a menu's or a
// configuration's bytes cannot drive the sysop's terminal.
std::string caretNotation(const std::string& text);

// Why a run would refuse the menu for the reach of the host's jumps, with
// how many of its options would fit; "" when it fits.
std::string jumpReachFinding(const CompiledMenu& menu, const Settings& settings,
                             const OutputSwitches& switches);

}  // namespace plexbar
