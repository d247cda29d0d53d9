/*
 * Appends RIP commands to a display string and remembers in RipDrawState whether the open line
 * ends in a text, which decides how the next command starts. endLine clears that memory.
 */
#include "rip/draw_state.h"

#include "rip/rip_commands.h"
#include "text/display_codes.h"

namespace plexbar {

void writeCommand(std::string& display, RipDrawState& state, const std::string& command) {
  // Starting the copy at position 1 drops the '!': after a text, "!|c0F" goes out as "|c0F".
  display.append(command, state.afterText && command.starts_with("!|") ? 1 : 0);
  state.afterText = ripCommandEndsInText(command);
}

void writeUnlessRepeated(std::string& display, RipDrawState& state, std::string& record,
                         const std::string& command) {
  if (command == record) return;
  writeCommand(display, state, command);
  record = command;
}

void endLine(std::string& display, RipDrawState& state) {
  display += kLineEnd;
  state.afterText = false;
}

uint16_t fitCoordinate(RipDrawState& state, int64_t value) {
  if (value < 0) return 0;  // no layout rule yields one
  if (value > kLargestTwoDigit) {
    state.coordinatesLimited = true;
    return kLargestTwoDigit;
  }
  return static_cast<uint16_t>(value);
}

}  // namespace plexbar
