#include "plexview/view.h"

#include "plexbar_version.h"

#include <cstdlib>
#include <new>
#include <optional>

#include "config/levels.h"
#include "menu/compiled_menu.h"
#include "menu/file_names.h"
#include "menu/key_letters.h"
#include "menu/menu_file.h"
#include "platform/exit_status.h"
#include "platform/path_lookup.h"
#include "platform/run_error.h"
#include "platform/shown_name.h"
#include "platform/upper_case.h"
#include "plexview/all_callers.h"
#include "plexview/avatar.h"
#include "plexview/host_reader.h"
#include "plexview/menu_table.h"
#include "plexview/output_file.h"
#include "plexview/png_output.h"
#include "plexview/rip_listing.h"
#include "plexview/rip_parse.h"
#include "plexview/icon_files.h"
#include "plexview/rip_picture.h"
#include "plexview/route_report.h"
#include "plexview/screen_text.h"
#include "plexview/refusal.h"

namespace plexbar {

namespace {

constexpr size_t kMaxDisplayFileBytes = 1 << 20;

const char kUsage[] =
    "usage: plexview FILE.BBS [--level LEVEL] [--help-level NOVICE|REGULAR|EXPERT] [--keys KEYS]\n"
    "                [--rip [--svg OUT.svg] [--buttons OUT.txt]] [--rip-key KEY] [--plain | --color]\n"
    "                [--png OUT.png]\n"
    "       plexview FILE.BBS --all DIR [--keys KEYS] [--rip]\n"
    "       plexview --menu MENU\n"
    "\n"
    "Reads a display file from its first byte as the host does for one caller, following\n"
    "its tests and jumps, and shows the route taken and the screen the caller ends up with.\n"
    "  --level LEVEL   the caller's privilege level: TWIT DISGRACE LIMITED NORMAL WORTHY\n"
    "                  PRIVIL FAVORED EXTRA CLERK ASSTSYSOP SYSOP HIDDEN, or its number\n"
    "                  (default NORMAL)\n"
    "  --help-level LEVEL  the caller's help level (default NOVICE)\n"
    "  --keys KEYS     the keys the caller holds, 1-8 and A-X (default none)\n"
    "  --rip           a RIP caller: holds the RIP key and is shown the RIPscrip\n"
    "                  commands received instead of the text screen\n"
    "  --rip-key KEY   the RIP key the display file tests for (default R)\n"
    "  --plain         the screen as plain text (the default when not on a terminal\n"
    "                  or when NO_COLOR is set)\n"
    "  --color         the screen in ANSI colours (the default on a terminal)\n"
    "  --png OUT.png   also draw the screen into a picture (with --rip the RIP screen)\n"
    "  --svg OUT.svg   with --rip: also draw the RIP screen into an SVG picture\n"
    "  --buttons OUT.txt  with --rip: list the RIP buttons drawn, one a line:\n"
    "                  N offset= mouse= key= selected= face= faceAt= frame= bevel=\n"
    "                  topAt= bottomAt= icon= label= (boxes X0,Y0,X1,Y1, colours 0-15)\n"
    "  --all DIR       one picture per privilege level and help level, 33 in all, and\n"
    "                  DIR/index.html showing them side by side; DIR is made when missing.\n"
    "                  With --rip also each level's RIP screen (LEVEL-rip.svg)\n"
    "  --menu MENU     list a compiled menu's options and whether the menus show them;\n"
    "                  MENU is found as plexbar finds it (main: MAIN.MNU)\n"
    "  -h, --help      show this text\n"
    "  -V, --version   show the version\n"
    "Inputs: a display file of at most 1 MiB, a compiled menu of at most 72436 bytes.\n"
    "Exit status: 0 done, 1 error, 2 wrong usage, 203 out of memory.";

struct Options {
  std::string display;
  std::string menu;
  std::string allDir;
  std::string png;
  std::string svg;
  std::string buttons;
  Caller caller;
  bool rip = false;
  std::string ripKey = "R";
  std::optional<bool> colours;
  bool levelGiven = false;  // --level or --help-level
  bool usage = false;
  bool version = false;
};

struct UsageError {
  std::string message;
};

bool isHelpLevel(const std::string& word) {
  std::string w = plainUpper(word);
  return w == kNovice || w == kRegular || w == kExpert;
}

int parseLevel(const std::string& text) {
  std::string word = plainUpper(text);
  for (int level = kLowestLevel; level <= kHighestLevel; ++level)
    if (*levelName(level) && word == levelName(level)) return level;
  try {
    size_t used = 0;
    int level = std::stoi(text, &used);
    if (used == text.size() && level >= -32768 && level <= 32767) return level;
  } catch (const std::exception&) {
  }
  throw UsageError{"unknown privilege level '" + text + "'"};
}

std::string parseKeys(const std::string& text) {
  std::string keys = plainUpper(text);
  for (char c : keys)
    if (std::string_view(kKeyLetters).find(c) == std::string::npos) throw UsageError{std::string("'") + c + "' names no key (keys are 1-8 and A-X)"};
  return keys;
}

Options parseOptions(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> std::string {
      size_t eq = a.find('=');
      if (eq != std::string::npos) return a.substr(eq + 1);
      if (i + 1 >= args.size()) throw UsageError{a + " needs a value"};
      return args[++i];
    };
    std::string name = a.substr(0, a.find('='));
    if (a == "--help" || a == "-h") {
      // The caller's help level once went with --help: say where it went
      // rather than show the usage to a script that meant a level.
      if (i + 1 < args.size() && isHelpLevel(args[i + 1]))
        throw UsageError{"the caller's help level goes with --help-level (--help-level " + plainUpper(args[i + 1]) + ")"};
      o.usage = true;
    } else if (name == "--help") {
      throw UsageError{"the caller's help level goes with --help-level"};
    } else if (a == "--version" || a == "-V") {
      o.version = true;
    } else if (name == "--help-level") {
      std::string level = plainUpper(value());
      if (!isHelpLevel(level)) throw UsageError{"unknown help level '" + level + "'"};
      o.caller.help = level;
      o.levelGiven = true;
    } else if (name == "--level") {
      o.caller.level = parseLevel(value());
      o.levelGiven = true;
    } else if (name == "--keys") {
      o.caller.keys = parseKeys(value());
    } else if (name == "--rip-key") {
      o.ripKey = parseKeys(value());
      if (o.ripKey.size() != 1) throw UsageError{"--rip-key takes one key"};
    } else if (a == "--rip") {
      o.rip = true;
    } else if (a == "--plain" || a == "--color" || a == "--colour") {
      bool colours = a != "--plain";
      if (o.colours && *o.colours != colours) throw UsageError{"--plain and --color contradict each other"};
      o.colours = colours;
    } else if (name == "--png") {
      o.png = value();
    } else if (name == "--svg") {
      o.svg = value();
    } else if (name == "--buttons") {
      o.buttons = value();
    } else if (name == "--all") {
      o.allDir = value();
    } else if (name == "--menu") {
      o.menu = value();
    } else if (a.size() > 1 && a[0] == '-') {
      throw UsageError{"unknown option '" + a + "'"};
    } else if (o.display.empty()) {
      o.display = a;
    } else {
      throw UsageError{"one display file at a time (" + shownName(o.display) + ", " + shownName(a) + ")"};
    }
  }
  if (o.usage || o.version) return o;
  if (!o.menu.empty()) {
    if (!o.display.empty() || !o.allDir.empty() || !o.png.empty() || !o.svg.empty() || !o.buttons.empty() || o.rip)
      throw UsageError{"--menu goes alone"};
    return o;
  }
  if (o.display.empty()) throw UsageError{"no display file given"};
  if (!o.allDir.empty() && (!o.png.empty() || !o.svg.empty() || !o.buttons.empty()))
    throw UsageError{"--all names its pictures itself"};
  if (!o.allDir.empty() && o.levelGiven)
    throw UsageError{"--all shows every privilege and help level: leave out --level and --help-level"};
  if (!o.svg.empty() && !o.rip) throw UsageError{"--svg draws a RIP screen: add --rip"};
  if (!o.buttons.empty() && !o.rip) throw UsageError{"--buttons lists a RIP screen's buttons: add --rip"};
  if (o.allDir.empty() && o.rip && o.caller.keys.find(o.ripKey) == std::string::npos) o.caller.keys += o.ripKey;
  return o;
}

// The whole file `name` names; a compiled menu is found as plexbar finds it.
// A file larger than any the format allows is refused unread: plexbar's
// largest display file (255 options shown at every level, RIP menus too)
// stays under 400 KB.
std::string readInput(FileSystem& fs, const std::string& name, bool menu = false) {
  std::string path = menu ? findMenuFile(fs, name) : findEntry(fs, name);
  if (path.empty()) throw Refusal{1, shownName(name) + ": not found"};
  FileStat st = fs.stat(path);
  if (st.isDirectory) throw Refusal{1, shownName(name) + ": is a directory"};
  if (st.special) throw Refusal{1, shownName(name) + ": not a regular file"};
  const size_t limit = menu ? kMaxMenuFileBytes : kMaxDisplayFileBytes;
  std::string bytes;
  IoStatus status = fs.readFile(path, &bytes, limit + 1);
  if (!status.ok()) throw Refusal{1, shownName(name) + ": " + ioFailureCause(status)};
  if (bytes.size() > limit)
    throw Refusal{1, shownName(name) + ": larger than " + std::to_string(limit) + " bytes, which no " +
                         (menu ? "compiled menu" : "display file") + " is"};
  return bytes;
}

// Why a file that is no display file was refused: a compiled menu is named
// as such, with the option that shows it.
std::string displayRefusal(const std::string& name, const std::string& bytes, const std::string& problem) {
  MenuDescription menu;
  std::string ignored;
  if (readMenuFile(bytes, &menu, &ignored))
    return shownName(name) + ": a compiled menu, not a display file; to list its options: plexview --menu " +
           shownName(name);
  return shownName(name) + ": " + problem;
}

std::string callerText(const Caller& caller) {
  std::string level = *levelName(caller.level) ? levelName(caller.level) : "level " + std::to_string(caller.level);
  return level + " caller, help level " + caller.help + ", " +
         (caller.keys.empty() ? std::string("no keys") : "keys " + caller.keys);
}

void lines(Console& console, const std::vector<std::string>& text, const std::string& indent = "") {
  for (const std::string& line : text) console.line(indent + line);
}

int showMenu(FileSystem& fs, Console& console, const std::string& name) {
  std::string bytes = readInput(fs, name, /*menu=*/true);
  std::vector<std::string> table;
  std::string err;
  if (!menuTable(bytes, &table, &err))
    throw Refusal{kStatusRefused, shownName(name) + ": not a compiled menu file: " + err};
  console.line(name + ": " + table[0]);
  lines(console, std::vector<std::string>(table.begin() + 1, table.end()));
  return 0;
}

int showAll(FileSystem& fs, Console& console, const Options& o) {
  std::string display = readInput(fs, o.display);
  FileStat dir = fs.stat(o.allDir);
  if (dir.exists && !dir.isDirectory) throw Refusal{1, shownName(o.allDir) + ": not a directory"};
  if (!dir.exists) {
    IoStatus made = fs.createDirectory(o.allDir);
    if (!made.ok()) throw Refusal{1, shownName(o.allDir) + ": cannot make the directory: " + ioFailureCause(made)};
  }
  std::vector<CallerPicture> pictures =
      writeAllCallers(fs, display, o.display, o.allDir, o.caller.keys, o.rip ? o.ripKey : "");
  int failed = 0, written = 0;
  for (const CallerPicture& p : pictures) {
    std::string who = std::string(levelName(p.level)) + " " + p.help;
    if (p.failed) {
      console.error("plexview: " + o.display + ": " + who + ": " + printable(p.outcome));
      ++failed;
    }
    if (!p.file.empty()) {
      console.line(joinPath(o.allDir, p.file) + ": " + who + ", " + printable(p.outcome));
      ++written;
    } else if (!p.failed) {
      console.line("no picture: " + who + ", " + printable(p.outcome));
    }
  }
  console.line(joinPath(o.allDir, "index.html") + ": " + std::to_string(written) + " pictures");
  return failed ? 1 : 0;
}

int showCaller(FileSystem& fs, Console& console, const Options& o, bool colourTerminal) {
  std::string display = readInput(fs, o.display);
  Reading reading;
  try {
    reading = readDisplayFile(display, o.caller);
  } catch (const Refusal& refusal) {
    throw Refusal{1, displayRefusal(o.display, display, refusal.message)};
  }
  console.line(o.display + " (" + std::to_string(display.size()) + " bytes) read for a " + callerText(o.caller));
  console.line("route:");
  lines(console, routeReport(reading, sectionNames(display)), "  ");

  int status = 0;
  bool ripShown = o.rip && reading.end == DisplayEnd::RipEndOfScene;
  if (o.rip && !ripShown) {
    console.line("no RIP section reached: this RIP caller is shown the display as text");
    for (const std::string* out : {&o.svg, &o.buttons})
      if (!out->empty()) {
        console.error("plexview: " + o.display + ": no RIP screen to draw; " + *out + " not written");
        status = 1;
      }
  }
  if (ripShown) {
    RipStream stream = parseRip(reading.received, reading.from);
    console.line("RIPscrip commands received:");
    lines(console, ripListing(stream), "  ");
    for (const RipProblem& p : stream.problems)
      console.error("plexview: " + o.display + ": byte " + std::to_string(p.offset) + ": " + printable(p.message));
    if (!stream.problems.empty()) status = 1;
    if (!o.svg.empty() || !o.png.empty() || !o.buttons.empty()) {
      plexbar::RipScene scene = plexbar::ripScene(stream, plexbar::iconsBeside(fs, o.display));
      if (!o.svg.empty()) writeOutputFile(fs, o.svg, plexbar::ripSvg(scene));
      if (!o.png.empty()) writeOutputFile(fs, o.png, plexbar::ripPng(scene));
      if (!o.buttons.empty()) writeOutputFile(fs, o.buttons, plexbar::ripButtonListing(scene));
    }
  }

  Screen screen;
  std::vector<ScreenNote> notes = drawReceived(screen, reading.received, reading.from);
  if (!ripShown) {
    console.line("screen:");
    Console raw = console;
    raw.utf8 = false;
    raw.write(screenText(screen, o.colours.value_or(colourTerminal), console.utf8));
    console.line("cursor at row " + std::to_string(screen.row + 1) + ", column " + std::to_string(screen.column + 1) +
                 ", " + attributeName(screen.attribute));
    for (const ScreenNote& n : notes) console.line("note: byte " + std::to_string(n.offset) + ": " + n.text);
  }
  if (!o.png.empty() && !ripShown) writeOutputFile(fs, o.png, screenPng(screen));
  return status;
}

}  // namespace

int runPlexview(const std::vector<std::string>& args, FileSystem& fs, Console& console, bool colourTerminal) {
  Options o;
  try {
    o = parseOptions(args);
  } catch (const UsageError& e) {
    console.error("plexview: " + e.message);
    console.error("Try 'plexview --help' for more information.");
    return kStatusUsage;
  }
  if (args.empty()) {
    console.error(kUsage);
    return kStatusUsage;
  }
  if (o.usage) {
    console.line(kUsage);
    return kStatusDone;
  }
  if (o.version) {
    console.line(std::string("plexview (Plexbar) ") + plexbar::kVersion);
    return kStatusDone;
  }
  // NO_COLOR, when set and not empty, asks every program for no colours
  // unless told otherwise on its command line.
  const char* noColor = getenv("NO_COLOR");
  if (noColor && *noColor) colourTerminal = false;
  try {
    if (!o.menu.empty()) return showMenu(fs, console, o.menu);
    if (!o.allDir.empty()) return showAll(fs, console, o);
    return showCaller(fs, console, o, colourTerminal);
  } catch (const Refusal& refusal) {
    console.error("plexview: " + refusal.message);
    return refusal.status;
  } catch (const std::bad_alloc&) {
    console.error("plexview: out of memory");
    return kStatusOutOfMemory;
  }
}

}  // namespace plexbar
