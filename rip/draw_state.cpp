#include "rip/draw_state.h"

#include "rip/rip_commands.h"

namespace plexbar {

void writeUnlessRepeated(std::string& display, std::string& record, const std::string& command) {
  if (command == record) return;
  display += command;
  record = command;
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
