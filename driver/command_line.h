#pragma once
#include <optional>
#include <string>
#include <vector>

namespace plexbar {

enum class PlexbarAction {
  Generate,  // make the display file of each menu named
  Help,      // -h, --help
  Version,   // -V, --version
  Check,     // --check [--json] [--config FILE] [MENU]
};

struct PlexbarCommand {
  PlexbarAction action = PlexbarAction::Generate;
  std::vector<std::string> menus;         // the menu names as typed, in order
  std::optional<std::string> configFile;  // --config FILE
  bool json = false;                      // --json: the check's report as JSON
};

// Why the command line was refused: what the run prints on standard error
// before it exits with status 2.
struct UsageProblem {
  std::string text;  // the message and the pointer to --help, or the usage alone
};

// Reads plexbar's arguments (without the program name). An argument starting
// with '-' is an option until "--"; the rest are menu names. Returns the
// problem when the arguments make no command.
std::optional<UsageProblem> parsePlexbarCommandLine(const std::vector<std::string>& args,
                                                    PlexbarCommand* command);

// What --help shows, without a final newline.
std::string plexbarUsage();

}  // namespace plexbar
