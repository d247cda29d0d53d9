#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "rip/rip_commands.h"
#include "text/display_codes.h"

namespace plexbar {

// What the RIP renderer carries from command to command while it draws.
struct RipDrawState {
  // The last button style written under the compare rule; it carries over
  // from the headers into the buttons and from level to level.
  std::string lastStyle;
  // The last button font written; each level's buttons start without one.
  std::string lastFont;
  // Some coordinate did not fit its 2-digit field and was written as 1295.
  bool coordinatesLimited = false;
  // The last command written on the open line ends in a text parameter.
  bool afterText = false;
};

// Appends a command as its builder made it ("!|..."). RIPscrip starts a line
// with '!' and parts the commands of a line with '|' alone; a text runs to
// the next '|', so after a text a '!' would be drawn as part of it (and an
// empty host command would send "!"). There the command starts with '|'.
// These write to the display file itself or through a DisplayWriter. A
// command may come in two pieces, its head (which names it) and the rest,
// for a renderer that keeps the rest elsewhere.
template <typename Out>
void writeCommand(Out& display, RipDrawState& state, std::string_view command,
                  std::string_view rest = {}) {
  const size_t skip = state.afterText && command.starts_with("!|") ? 1 : 0;
  display.append(command.data() + skip, command.size() - skip);
  if (!rest.empty()) display.append(rest.data(), rest.size());
  state.afterText = ripCommandEndsInText(command);
}

// Writes `command` unless it repeats `record`; the record then holds it as
// its builder made it.
template <typename Out>
void writeUnlessRepeated(Out& display, RipDrawState& state, std::string& record,
                         const std::string& command) {
  if (command == record) return;
  writeCommand(display, state, command);
  record = command;
}

// Ends the open line.
template <typename Out>
void endLine(Out& display, RipDrawState& state) {
  display.append(kLineEnd.data(), kLineEnd.size());
  state.afterText = false;
}

// A computed coordinate as its field can hold it: 1295 at most, noting in
// the state when it had to be limited.
inline uint16_t fitCoordinate(RipDrawState& state, int64_t value) {
  if (value < 0) return 0;  // no layout rule yields one
  if (value > kLargestTwoDigit) {
    state.coordinatesLimited = true;
    return kLargestTwoDigit;
  }
  return static_cast<uint16_t>(value);
}

}  // namespace plexbar
