#pragma once
#include <optional>
#include <string>
#include <vector>

#include "config/settings.h"
#include "menu/compiled_menu.h"
#include "rip/icon_list.h"
#include "rip/rip_layout.h"

namespace plexbar {

// What the RIP stage reports back to the driver.
struct RipOutcome {
  // Some coordinate did not fit its field and was written as 1295.
  bool coordinatesLimited = false;
  // The options SYSOP sees, one "COMMAND TEXT" a line without a final line
  // end, for the console: the command numbers are what ICONFILE lines name.
  std::string sysopListing;
  // The RIP menus as laid out, TWIT first: what the screen count of a run
  // judges, without laying them out again.
  std::vector<LevelLayout> levels;
};

// Appends the RIP section to the display buffer, marking the options that
// `icons` gives an icon, and, when the text part wrote a RIP-key jump, fills
// its digits at `ripJumpDigits` with the offset where the RIP section begins.
RipOutcome renderRipMenus(const IconList& icons, CompiledMenu& menu, const Settings& settings,
                          std::string& display, std::optional<size_t> ripJumpDigits);

}  // namespace plexbar
