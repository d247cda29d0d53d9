#pragma once
#include <array>
#include <optional>
#include <string>

#include "config/levels.h"
#include "config/settings.h"
#include "menu/compiled_menu.h"

namespace plexbar {

// Appends the dispatch header and the NOVICE, REGULAR and EXPERT sections to
// the (empty) display buffer, with every jump patched. Writes the RIP-key
// jump line only when `ripJumpLine` is set, and returns the offset of its
// five digits for the RIP renderer to fill in. Lengthens an odd title by a
// blank; the title box shows at most its first 50 characters. Refuses
// (false, *err) a text part whose jumps would need more than five digits
// (with the RIP-key jump, the RIP section begins at the end of the text part).
// `rows`, when given, receives the rows of the NOVICE and REGULAR menus of
// each level that has a menu, as sectionRowsByLevel counts them.
struct TextMenuRows {
  std::array<int, kLevelSlots> novice{};
  std::array<int, kLevelSlots> regular{};
};
bool renderTextMenus(CompiledMenu& menu, Settings& settings, std::string& display, bool ripJumpLine,
                     std::optional<size_t>* ripJump, std::string* err,
                     TextMenuRows* rows = nullptr);

}  // namespace plexbar
