#include "driver/command_line.h"

namespace plexbar {

namespace {

// "", ".", "..", "DIR/" and the like name a directory, never a menu file.
bool namesNoFile(const std::string& name) {
  std::string last = name.substr(name.rfind('/') + 1);
  return last.empty() || last == "." || last == "..";
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

}  // namespace

std::optional<UsageProblem> parsePlexbarCommandLine(const std::vector<std::string>& args,
                                                    PlexbarCommand* command) {
  PlexbarCommand c;
  bool help = false, version = false, check = false, optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (optionsEnded || a.empty() || a[0] != '-') {
      if (namesNoFile(a)) return UsageProblem{quoted(a) + " names no menu file"};
      c.menus.push_back(a);
    } else if (a == "--") {
      optionsEnded = true;
    } else if (a == "-h" || a == "--help") {
      help = true;
    } else if (a == "-V" || a == "--version") {
      version = true;
    } else if (a == "--check") {
      check = true;
    } else if (a == "--json") {
      c.json = true;
    } else if (a == "--config" || a.rfind("--config=", 0) == 0) {
      if (a == "--config" && i + 1 == args.size())
        return UsageProblem{"option '--config' needs a file name"};
      std::string file = a == "--config" ? args[++i] : a.substr(9);
      if (file.empty()) return UsageProblem{"option '--config' needs a file name"};
      if (c.configFile) return UsageProblem{"option '--config' given twice"};
      c.configFile = file;
    } else {
      return UsageProblem{"unknown option " + quoted(a)};
    }
  }
  if (help) {
    c.action = PlexbarAction::Help;
  } else if (version) {
    c.action = PlexbarAction::Version;
  } else if (check) {
    c.action = PlexbarAction::Check;
    if (c.menus.size() > 1) return UsageProblem{"--check takes at most one menu"};
  } else {
    if (c.configFile) return UsageProblem{"option '--config' goes with --check"};
    if (c.json) return UsageProblem{"option '--json' goes with --check"};
    if (c.menus.empty()) return UsageProblem{""};
  }
  *command = c;
  return std::nullopt;
}

}  // namespace plexbar
