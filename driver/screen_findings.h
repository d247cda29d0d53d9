#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "config/config_check.h"
#include "config/settings.h"
#include "menu/compiled_menu.h"
#include "rip/icon_list.h"

namespace plexbar {

// One line of what the callers' screens show of a menu: a level's screens
// in words (`said`), or a finding.
struct ScreenLine {
  bool said = false;
  Concern concern = Concern::Attention;
  std::string text;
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

// The counts alone, for a run: whether to point to the check.
ScreenReport countScreenFaults(const CompiledMenu& menu, const Settings& settings,
                               const OutputSwitches& switches);

// Control bytes in caret notation, so that a tab shows and a menu's or a
// configuration's bytes cannot drive the sysop's terminal.
std::string caretNotation(const std::string& text);

// Why a run would refuse the menu for the reach of the host's jumps, with
// how many of its options would fit; "" when it fits.
std::string jumpReachFinding(const CompiledMenu& menu, const Settings& settings,
                             const OutputSwitches& switches);

}  // namespace plexbar
