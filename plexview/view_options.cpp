#include "plexview/view_options.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "config/levels.h"
#include "menu/key_letters.h"
#include "platform/shown_name.h"
#include "platform/upper_case.h"

namespace plexbar {

namespace {

bool isHelpLevel(const std::string& word) {
  std::string w = plainUpper(word);
  return w == kNovice || w == kRegular || w == kExpert;
}

bool wrongUsage(const std::string& why, std::string* err) {
  *err = why;
  return false;
}

bool parseLevel(const std::string& text, int* level, std::string* err) {
  std::string word = plainUpper(text);
  for (int named = kLowestLevel; named <= kHighestLevel; ++named) {
    if (!*levelName(named) || word != levelName(named)) continue;
    *level = named;
    return true;
  }
  // A level number in the range of the host's 16-bit level field.
  const char* digits = text.c_str();
  char* end = nullptr;
  errno = 0;
  long number = std::strtol(digits, &end, 10);
  bool whole = end != digits && end == digits + text.size();
  if (whole && errno == 0 && number >= -32768 && number <= 32767) {
    *level = static_cast<int>(number);
    return true;
  }
  return wrongUsage("unknown privilege level '" + text + "'", err);
}

bool parseKeys(const std::string& text, std::string* keys, std::string* err) {
  *keys = plainUpper(text);
  for (char c : *keys)
    if (std::string_view(kKeyLetters).find(c) == std::string::npos)
      return wrongUsage(std::string("'") + c + "' names no key (keys are 1-8 and A-X)", err);
  return true;
}

}  // namespace

bool parseViewOptions(const std::vector<std::string>& args, ViewOptions* options,
                      std::string* err) {
  ViewOptions& o = *options;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (optionsEnded || a.size() < 2 || a[0] != '-') {
      if (!o.display.empty())
        return wrongUsage(
            "one display file at a time (" + shownName(o.display) + ", " + shownName(a) + ")", err);
      o.display = a;
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    std::string v;
    auto value = [&]() {
      size_t eq = a.find('=');
      if (eq != std::string::npos) {
        v = a.substr(eq + 1);
        return true;
      }
      if (i + 1 >= args.size()) return wrongUsage(a + " needs a value", err);
      v = args[++i];
      return true;
    };
    std::string name = a.substr(0, a.find('='));
    if (a == "--help" || a == "-h") {
      // The caller's help level once went with --help: say where it went
      // rather than show the usage to a script that meant a level.
      if (i + 1 < args.size() && isHelpLevel(args[i + 1]))
        return wrongUsage("the caller's help level goes with --help-level (--help-level " +
                              plainUpper(args[i + 1]) + ")",
                          err);
      o.usage = true;
    } else if (name == "--help") {
      return wrongUsage("the caller's help level goes with --help-level", err);
    } else if (a == "--version" || a == "-V") {
      o.version = true;
    } else if (name == "--help-level") {
      if (!value()) return false;
      std::string level = plainUpper(v);
      if (!isHelpLevel(level)) return wrongUsage("unknown help level '" + level + "'", err);
      o.caller.help = level;
      o.levelGiven = true;
    } else if (name == "--level") {
      if (!value() || !parseLevel(v, &o.caller.level, err)) return false;
      o.levelGiven = true;
    } else if (name == "--keys") {
      if (!value() || !parseKeys(v, &o.caller.keys, err)) return false;
    } else if (name == "--rip-key") {
      if (!value() || !parseKeys(v, &o.ripKey, err)) return false;
      if (o.ripKey.size() != 1) return wrongUsage("--rip-key takes one key", err);
    } else if (a == "--rip") {
      o.rip = true;
    } else if (a == "--screen") {
      o.screenOnly = true;
    } else if (a == "--plain" || a == "--color" || a == "--colour") {
      bool colours = a != "--plain";
      if (o.colours && *o.colours != colours)
        return wrongUsage("--plain and --color contradict each other", err);
      o.colours = colours;
    } else if (name == "--png") {
      if (!value()) return false;
      o.png = v;
    } else if (name == "--svg") {
      if (!value()) return false;
      o.svg = v;
    } else if (name == "--sample-text") {
      if (!value() || !setSampleText(v, &o.samples, err)) return false;
    } else if (name == "--buttons") {
      if (!value()) return false;
      o.buttons = v;
    } else if (name == "--fonts") {
      if (!value()) return false;
      o.fonts = v;
    } else if (name == "--all") {
      if (!value()) return false;
      o.allDir = v;
    } else if (name == "--menu") {
      if (!value()) return false;
      o.menu = v;
    } else {
      return wrongUsage("unknown option '" + a + "'", err);
    }
  }
  if (o.usage || o.version) return true;
  if (!o.menu.empty()) {
    if (!o.display.empty() || !o.allDir.empty() || !o.png.empty() || !o.svg.empty() ||
        !o.buttons.empty() || o.rip || o.screenOnly)
      return wrongUsage("--menu goes alone", err);
    return true;
  }
  if (o.display.empty()) return wrongUsage("no display file given", err);
  if (!o.allDir.empty() && (!o.png.empty() || !o.svg.empty() || !o.buttons.empty()))
    return wrongUsage("--all names its pictures itself", err);
  if (!o.allDir.empty() && o.screenOnly)
    return wrongUsage("--all shows no screen: leave out --screen", err);
  if (!o.allDir.empty() && o.levelGiven)
    return wrongUsage(
        "--all shows every privilege and help level: leave out --level and --help-level", err);
  if (!o.svg.empty() && !o.rip) return wrongUsage("--svg draws a RIP screen: add --rip", err);
  if (!o.buttons.empty() && !o.rip)
    return wrongUsage("--buttons lists a RIP screen's buttons: add --rip", err);
  if (o.allDir.empty() && o.rip && o.caller.keys.find(o.ripKey) == std::string::npos)
    o.caller.keys += o.ripKey;
  return true;
}

}  // namespace plexbar
