#pragma once
#include <optional>
#include <string>

#include "config/settings.h"
#include "menu/compiled_menu.h"
#include "platform/console.h"
#include "platform/file_system.h"

// What the RIP stage reports back to the driver.
struct RipOutcome {
  // Some coordinate did not fit its field and was written as 1295.
  bool coordinatesLimited = false;
};

// Appends the RIP section to the display buffer. Reads the icon lines of the
// configuration file, lists the SYSOP options on the console, and, when the
// text part wrote a RIP-key jump, fills its digits at `ripJumpDigits` with
// the offset where the RIP section begins.
RipOutcome renderRipMenus(FileSystem& fs, Console& console, CompiledMenu& menu, const Settings& settings,
                          std::string& display, std::optional<size_t> ripJumpDigits);
