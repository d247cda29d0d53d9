#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/settings.h"

namespace plexbar {

// Where the jump digits of the dispatch header lie in the display buffer.
// The REGULAR and EXPERT lists hold the help test's digits first, then those
// of each level line sent to the same section.
struct DispatchJumps {
  std::optional<size_t> ripKey;
  std::vector<size_t> regular;
  std::vector<size_t> expert;
};

// Appends the dispatch header with every jump left at 00000: the lines of
// levels with an alternative menu, the RIP-key jump (only when
// `ripJumpLine`), then the REGULAR and the EXPERT help test, each followed by
// the lines of the levels configured for that help level.
DispatchJumps writeDispatchHeader(std::string& display, const Settings& settings, bool ripJumpLine);

// Points every jump in `digits` at `target`, which must fit five digits.
void patchJumps(std::string& display, const std::vector<size_t>& digits, uint32_t target);

}  // namespace plexbar
