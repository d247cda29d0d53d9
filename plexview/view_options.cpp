/*
 * Declares plexview's command line and turns the arguments into ViewOptions. One table describes
 * the options for the argument reader, the usage text and the messages about mistakes.
 * parseViewOptions() works in two stages: a loop stores each option as it comes, and checks after
 * it refuse combinations that don't fit together. Whatever depends on several options has to wait
 * for that second stage, because they may be given in any order. Each refusal leaves its message
 * in `err` and returns false, with the options possibly half filled.
 */
#include "plexview/view_options.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "config/levels.h"
#include "menu/key_letters.h"
#include "platform/argument_reader.h"
#include "platform/shown_name.h"
#include "platform/upper_case.h"

namespace plexbar {

namespace {

// Numbers in the range that have no name are left out, so that an empty word isn't offered as a
// level.
std::vector<std::string> levelNames() {
  std::vector<std::string> names;
  for (int level = kLowestLevel; level <= kHighestLevel; ++level)
    if (*levelName(level)) names.push_back(levelName(level));
  return names;
}

// A level number in the range of the host's 16-bit level field.
bool isLevelNumber(const std::string& text) {
  const char* digits = text.c_str();
  char* end = nullptr;
  // strtol sets errno on overflow but doesn't clear it on success, so a value left by an earlier
  // call would spoil the test below.
  errno = 0;
  long number = std::strtol(digits, &end, 10);
  // The whole text has to be used up, and at least one digit found. For "12x" the end lies two
  // characters in while the size is three, so it is refused; "40000" is read whole but falls
  // outside the range.
  bool whole = end != digits && end == digits + text.size();
  return whole && errno == 0 && number >= -32768 && number <= 32767;
}

// An option added here also needs a branch in parseViewOptions(), which compares the names again
// as text; a name without a branch there is accepted and has no effect. The allowed levels come
// from levelNames(), so this list follows the level table, while the names in the help text are
// written out by hand and have to be kept in step.
const CommandLine kPlexview = {
    .program = "plexview",
    .helpCommand = "plexview --help",
    .options =
        {
            {.name = "--level",
             .value = "LEVEL",
             .help = "the caller's privilege level: TWIT DISGRACE LIMITED NORMAL WORTHY\n"
                     "PRIVIL FAVORED EXTRA CLERK ASSTSYSOP SYSOP HIDDEN, or its number\n"
                     "(default NORMAL)",
             .allowed = levelNames(),
             .valueNoun = "privilege level",
             .otherValues = "a number from -32768 to 32767",
             .isOtherValue = isLevelNumber},
            {.name = "--help-level",
             .value = "LEVEL",
             .help = "the caller's help level (default NOVICE)",
             .allowed = {kNovice, kRegular, kExpert},
             .valueNoun = "help level"},
            {.name = "--keys",
             .value = "KEYS",
             .help = "the keys the caller holds, 1-8 and A-X (default none)"},
            {.name = "--rip",
             .help = "a RIP caller: holds the RIP key and is shown the RIPscrip\n"
                     "commands received instead of the text screen"},
            {.name = "--rip-key",
             .value = "KEY",
             .help = "the RIP key the display file tests for (default R)"},
            {.name = "--plain",
             .help = "the screen as plain text (the default when not on a terminal\n"
                     "or when NO_COLOR is set or TERM is dumb)"},
            {.name = "--color", .help = "the screen in ANSI colours (the default on a terminal)"},
            {.name = "--colour"},
            {.name = "--screen",
             .help = "show the screen alone (with --rip the RIPscrip commands), without\n"
                     "the route of tests and jumps that led to it"},
            {.name = "--png",
             .value = "OUT.png",
             .help = "also draw the screen into a picture (with --rip the RIP screen)"},
            {.name = "--svg",
             .value = "OUT.svg",
             .help = "with --rip: also draw the RIP screen into an SVG picture"},
            {.name = "--sample-text",
             .value = "CODE=TEXT",
             .help = "with --rip: the sample text a picture shows for a host\n"
                     "text code in a RIP label (A area number, N area name, L last\n"
                     "message read, # highest message); given again for another code"},
            {.name = "--buttons",
             .value = "OUT.txt",
             .help = "with --rip: list the RIP buttons drawn, one a line:\n"
                     "N offset= mouse= key= selected= face= faceAt= frame= bevel=\n"
                     "topAt= bottomAt= labelBox= icon= label= (boxes X0,Y0,X1,Y1,\n"
                     "colours 0-15), then the texts: text offset= box="},
            {.name = "--fonts",
             .value = "DIR",
             .help = "the folder of the BGI stroke fonts (*.CHR, as a RIPscrip terminal's\n"
                     "FONTS folder holds them) for the letters of RIP pictures; without\n"
                     "it $PLEXVIEW_FONTS, ~/.local/share/plexview/fonts and\n"
                     "/usr/local/share, /usr/share/plexview/fonts are searched"},
            {.name = "--all",
             .value = "DIR",
             .help = "one picture per privilege level and help level, 33 in all, and\n"
                     "DIR/index.html showing them side by side; DIR is made when missing.\n"
                     "With --rip also each level's RIP screen (LEVEL-rip.svg)"},
            {.name = "--menu",
             .value = "MENU",
             .help = "list a compiled menu's options and whether the menus show them;\n"
                     "MENU is found as plexbar finds it (main: MAIN.MNU)"},
            // The studio reads its own command line (studio/serve_options.h);
            // declared here for the usage and for the nearest name.
            {.name = "--serve",
             .help = "a studio in the web browser for the menus of DIR: every\n"
                     "caller's screen, redrawn as plexbars.cfg is edited\n"
                     "(plexview --serve --help)",
             .shown = "--serve [DIR]"},
            // The caller's help level once went with --help: say where it went.
            {.name = "--help",
             .shortName = "-h",
             .help = "show this text",
             .valueRefused = "the caller's help level goes with --help-level"},
            {.name = "--version", .shortName = "-V", .help = "show the version"},
            {.name = "--",
             .help = "what follows is the display file, even when it starts with '-'"},
        },
    .synopsis =
        "usage: plexview FILE.BBS [--level LEVEL] [--help-level NOVICE|REGULAR|EXPERT] [--keys "
        "KEYS]\n"
        "                [--rip [--svg OUT.svg] [--buttons OUT.txt]] [--rip-key KEY] [--plain | "
        "--color]\n"
        "                [--png OUT.png] [--screen] [--fonts DIR]\n"
        "       plexview FILE.BBS --all DIR [--keys KEYS] [--rip] [--fonts DIR]\n"
        "       plexview --menu MENU\n"
        "       plexview --serve [DIR] [--port N] [--listen ADDR]\n"
        "\n"
        "Reads a display file from its first byte as the host does for one caller, following\n"
        "its tests and jumps, and shows the screen the caller ends up with and the route taken.\n",
    .footer =
        "Inputs: a display file of at most 1 MiB, a compiled menu of at most 72436 bytes.\n"
        "Exit status: 0 done, 1 error, 2 wrong usage, 203 out of memory.",
};

// Case doesn't matter, so "expert" is recognised as well as "EXPERT".
bool isHelpLevel(const std::string& word) {
  std::string w = plainUpper(word);
  return w == kNovice || w == kRegular || w == kExpert;
}

// Returns false in every case, so that a check can set the message and leave parsing in one
// statement.
bool wrongUsage(const std::string& why, std::string* err) {
  *err = usageMistake(kPlexview, why);
  return false;
}

// A level's name as listed, or a number isLevelNumber took.
int levelOf(const std::string& value) {
  // The second test keeps an empty value from matching a level without a name. A value such as
  // "-5" matches no name and falls through to the number below. The narrowing to int loses
  // nothing, because isLevelNumber() has limited the range to 16 bits.
  for (int level = kLowestLevel; level <= kHighestLevel; ++level)
    if (value == levelName(level) && *levelName(level)) return level;
  return static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
}

// Letters are raised to upper case before they are checked, so "a1" is stored as "A1". An empty
// text passes and means no keys; a key given twice stays twice. The result replaces what `keys`
// held, even when a character is then refused.
bool parseKeys(const std::string& text, std::string* keys, std::string* err) {
  *keys = plainUpper(text);
  for (char c : *keys)
    if (std::string_view(kKeyLetters).find(c) == std::string::npos)
      return wrongUsage(std::string("'") + c + "' names no key (keys are 1-8 and A-X)", err);
  return true;
}

}  // namespace

std::string plexviewUsage() { return usageText(kPlexview); }

bool parseViewOptions(const std::vector<std::string>& args, ViewOptions* options,
                      std::string* err) {
  ViewOptions& o = *options;
  Arguments read;
  // Unknown options and values outside an option's allowed list are matters for the table; the
  // loop below deals with what remains.
  if (!readArguments(kPlexview, args, &read, err)) return false;
  for (const GivenOption& g : read.options) {
    const std::string& name = g.option->name;
    const std::string& v = g.value;
    if (name == "--help") {
      // Nor show the usage to a script that meant a help level.
      if (g.at + 1 < args.size() && isHelpLevel(args[g.at + 1]))
        return wrongUsage("the caller's help level goes with --help-level (--help-level " +
                              plainUpper(args[g.at + 1]) + ")",
                          err);
      // Only noted here, without returning: the arguments after --help are still read, and a
      // mistake among them is refused instead of the usage being shown.
      o.usage = true;
    } else if (name == "--version") {
      o.version = true;
    } else if (name == "--help-level") {
      o.caller.help = v;
      // Records that the user chose a level, which the value can't tell since the default may be
      // given explicitly. Both level options set it, and --all refuses either one.
      o.levelGiven = true;
    } else if (name == "--level") {
      o.caller.level = levelOf(v);
      o.levelGiven = true;
    } else if (name == "--keys") {
      if (!parseKeys(v, &o.caller.keys, err)) return false;
    } else if (name == "--rip-key") {
      if (!parseKeys(v, &o.ripKey, err)) return false;
      // parseKeys() accepts any number of keys, including none, so the length is checked
      // separately.
      if (o.ripKey.size() != 1) return wrongUsage("--rip-key takes one key", err);
    } else if (name == "--rip") {
      o.rip = true;
    } else if (name == "--screen") {
      o.screenOnly = true;
    } else if (name == "--plain" || name == "--color" || name == "--colour") {
      bool colours = name != "--plain";
      // Repeating the same choice is harmless, so "--color --colour" passes and "--plain --color"
      // is refused. With neither given, `colours` stays without a value and the console decides.
      if (o.colours && *o.colours != colours)
        return wrongUsage("--plain and --color contradict each other", err);
      o.colours = colours;
    } else if (name == "--png") {
      o.png = v;
    } else if (name == "--svg") {
      o.svg = v;
    } else if (name == "--sample-text") {
      std::string why;
      // Each use adds to the same set of samples, which is how several codes can be given in one
      // run.
      if (!setSampleText(v, &o.samples, &why)) return wrongUsage(why, err);
    } else if (name == "--buttons") {
      o.buttons = v;
    } else if (name == "--fonts") {
      o.fonts = v;
    } else if (name == "--all") {
      o.allDir = v;
    } else if (name == "--menu") {
      o.menu = v;
    } else if (name == "--serve") {
      // The option is in the table for the usage text and for suggestions, but isn't carried out
      // from here.
      return wrongUsage("--serve starts the studio, which reads its own options", err);
    }
  }
  // This comes before the return for --help and --version, so two file names are refused even
  // beside those.
  if (read.operands.size() > 1)
    return wrongUsage("one display file at a time (" + shownName(read.operands[0]) + ", " +
                          shownName(read.operands[1]) + ")",
                      err);
  if (!read.operands.empty()) o.display = read.operands[0];
  // From here on a missing display file would be a mistake, which asking for help or the version
  // must not be.
  if (o.usage || o.version) return true;
  // A menu listing needs no display file, so this case returns before that check. Options that
  // name a display, an output file or a way of showing the screen are refused, as none of them
  // applies to a list of options.
  if (!o.menu.empty()) {
    if (!o.display.empty() || !o.allDir.empty() || !o.png.empty() || !o.svg.empty() ||
        !o.buttons.empty() || o.rip || o.screenOnly)
      return wrongUsage("--menu goes alone", err);
    return true;
  }
  if (o.display.empty()) return wrongUsage("no display file given", err);
  // A single output name can't serve the many pictures --all writes.
  if (!o.allDir.empty() && (!o.png.empty() || !o.svg.empty() || !o.buttons.empty()))
    return wrongUsage("--all names its pictures itself", err);
  if (!o.allDir.empty() && o.screenOnly)
    return wrongUsage("--all shows no screen: leave out --screen", err);
  if (!o.allDir.empty() && o.levelGiven)
    return wrongUsage(
        "--all shows every privilege and help level: leave out --level and --help-level", err);
  // --png has no such check because it draws text screens too.
  if (!o.svg.empty() && !o.rip) return wrongUsage("--svg draws a RIP screen: add --rip", err);
  if (!o.buttons.empty() && !o.rip)
    return wrongUsage("--buttons lists a RIP screen's buttons: add --rip", err);
  // A RIP caller has to hold the key the display tests for, so it is added unless already there:
  // with keys "12" and RIP key "R" the caller holds "12R". This waits until the loop is over
  // because --keys and --rip-key may come after --rip. Under --all the keys are left as given,
  // since showAll() hands the RIP key over separately.
  if (o.allDir.empty() && o.rip && o.caller.keys.find(o.ripKey) == std::string::npos)
    o.caller.keys += o.ripKey;
  return true;
}

}  // namespace plexbar
