#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plexbar {

// One RIPscrip command as received, its parameters decoded.
struct RipCommand {
  uint32_t offset = 0;       // of its '|' in the display file
  std::string name;          // "1U", "Y", "1\x1B", ...
  bool known = false;        // one of the commands below
  std::vector<int> numbers;  // the numeric parameters, in order
  std::string text;          // the text parameter, escapes undone
  // RIP_BUTTON: its text split at "<>".
  std::string icon, label, hostCommand;
};

struct RipProblem {
  uint32_t offset = 0;
  std::string message;
};

struct RipStream {
  std::vector<RipCommand> commands;
  std::vector<RipProblem> problems;  // malformed commands and stray text
};

// Parses the RIPscrip lines of what a caller receives. `from` gives each
// byte's offset in the display file. Inside texts \\ \| \! stand for the
// characters themselves; a backslash at the end of a line continues it.
RipStream parseRip(std::string_view received, const std::vector<uint32_t>& from);

// The commands known, with their parameters.
struct RipCommandShape {
  const char* name;
  const char* title;
  std::vector<std::pair<const char*, int>> fields;  // parameter name, MegaNum digits
  bool text;                                        // a text follows the numbers
};
const std::vector<RipCommandShape>& ripCommandShapes();

}  // namespace plexbar
