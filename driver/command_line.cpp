/*
 * Describes plexbar's options in one table and turns the arguments into a PlexbarCommand. The
 * shared argument reader splits options from operands using that table; the rules that link
 * options to each other or to the number of menus are checked here afterwards. A problem comes
 * back as the text to show, and no value means success.
 */
#include "driver/command_line.h"

#include "platform/argument_reader.h"

namespace plexbar {

namespace {

// The same table drives parsing, the usage text and the wording of mistakes, so an option added
// here reaches all three. The parser below still has to act on it by name.
const CommandLine kPlexbar = {
    .program = "plexbar",
    .helpCommand = "plexbar --help",
    .options =
        {
            {.name = "--check", .help = "check the configuration and write nothing"},
            {.name = "--config",
             .value = "FILE",
             .help = "with --check: the configuration file to check",
             .needs = "a file name",
             .emptyIsMissing = true},
            {.name = "--json", .help = "with --check: the report as JSON"},
            {.name = "--help", .shortName = "-h", .help = "show this text"},
            {.name = "--version", .shortName = "-V", .help = "show the version"},
            {.name = "--", .help = "what follows is a menu name, even when it starts with '-'"},
        },
    // A menu named "-" would be "-.MNU": more likely a mistake than a menu.
    .dashIsOption = true,
    .synopsis =
        "usage: plexbar [--] MENU...\n"
        "       plexbar --check [--json] [--config FILE] [MENU]\n"
        "Reads each compiled menu MENU.MNU and writes the display file MENU.BBS beside it,\n"
        "styled by plexbars.cfg in the current directory when there is one.\n",
    .helpColumn = 17,
    .footer =
        "Exit status: 0 done, 1 a menu refused, 2 wrong usage or a menu not found,\n"
        "other: the code of a failed file operation, 255 interrupted.",
};

// "", ".", "..", "DIR/" and the like name a directory, never a menu file.
bool namesNoFile(const std::string& name) {
  // Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole name is kept. "DIR/"
  // leaves an empty last part.
  std::string last = name.substr(name.rfind('/') + 1);
  return last.empty() || last == "." || last == "..";
}

UsageProblem mistake(const std::string& message) {
  return UsageProblem{usageMistake(kPlexbar, message)};
}

}  // namespace

std::string plexbarUsage() { return usageText(kPlexbar); }

std::optional<UsageProblem> parsePlexbarCommandLine(const std::vector<std::string>& args,
                                                    PlexbarCommand* command) {
  Arguments read;
  std::string err;
  if (!readArguments(kPlexbar, args, &read, &err)) return UsageProblem{err};
  // Filled as a local and copied out at the end, so a refused command line leaves *command
  // untouched.
  PlexbarCommand c;
  for (const std::string& menu : read.operands) {
    if (namesNoFile(menu)) return mistake("'" + menu + "' names no menu file");
    c.menus.push_back(menu);
  }
  for (const GivenOption& g : read.options) {
    if (g.option->name != "--config") continue;
    // A second --config is refused even if it repeats the same file.
    if (c.configFile) return mistake("--config given twice");
    c.configFile = g.value;
  }
  // Help beats version, and version beats check. With either of the first two, a stray --json or
  // --config is ignored, though the menu name and repeated --config checks above have already run.
  if (given(read, "--help")) {
    c.action = PlexbarAction::Help;
  } else if (given(read, "--version")) {
    c.action = PlexbarAction::Version;
  } else if (given(read, "--check")) {
    c.action = PlexbarAction::Check;
    c.json = given(read, "--json");
    if (c.menus.size() > 1) return mistake("--check takes at most one menu");
  } else {
    if (c.configFile) return mistake("--config goes with --check");
    if (given(read, "--json")) return mistake("--json goes with --check");
    // With nothing to do, the answer is the full usage text instead of a single mistake message.
    if (c.menus.empty()) return UsageProblem{plexbarUsage() + "\n"};
  }
  *command = c;
  return std::nullopt;
}

}  // namespace plexbar
