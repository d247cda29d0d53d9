#include "text/dispatch_header.h"

#include "text/display_codes.h"

namespace plexbar {

namespace {

// Appends `tests` and a jump to offset 0 as one line; returns where the
// jump's digits lie. Counting the bytes actually written keeps the offsets
// right whatever the tests' length.
size_t writeJumpLine(std::string& display, const std::string& tests) {
  display += tests;
  size_t digits = display.size() + kJumpDigitsAt;
  display += jumpCode(0) + kLineEnd;
  return digits;
}

// The help test line and the lines of the levels whose help level is `word`.
std::vector<size_t> writeHelpLevelJumps(std::string& display, const Settings& settings, char test,
                                        const std::string& word) {
  std::vector<size_t> digits{writeJumpLine(display, helpTestCode(test))};
  for (int level : kDrawnLevels)
    if (settings.helpLevel[levelSlot(level)] == word)
      digits.push_back(writeJumpLine(display, levelTestCode(level, "")));
  return digits;
}

}  // namespace

DispatchJumps writeDispatchHeader(std::string& display, const Settings& settings,
                                  bool ripJumpLine) {
  DispatchJumps jumps;
  for (int level : kDrawnLevels) {
    const std::string& name = settings.noMenuName[levelSlot(level)];
    if (!name.empty()) display += levelTestCode(level, alternativeMenuCode(name)) + kLineEnd;
  }
  if (ripJumpLine) jumps.ripKey = writeJumpLine(display, keyTestCode(settings.RIPKEY));
  jumps.regular = writeHelpLevelJumps(display, settings, 'R', kRegular);
  jumps.expert = writeHelpLevelJumps(display, settings, 'E', kExpert);
  return jumps;
}

void patchJumps(std::string& display, const std::vector<size_t>& digits, uint32_t target) {
  for (size_t at : digits) patchJumpDigits(display, at, target);
}

}  // namespace plexbar
