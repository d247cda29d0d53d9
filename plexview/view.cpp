#include "plexview/view.h"

#include "plexbar_version.h"

#include <cerrno>
#include <cstdlib>
#include <new>
#include <optional>

#include "config/levels.h"
#include "menu/compiled_menu.h"
#include "menu/file_names.h"
#include "menu/key_letters.h"
#include "menu/menu_file.h"
#include "platform/exit_status.h"
#include "platform/input_file.h"
#include "platform/path_lookup.h"
#include "platform/run_error.h"
#include "platform/shown_name.h"
#include "platform/upper_case.h"
#include "plexview/all_callers.h"
#include "reader/avatar.h"
#include "reader/host_reader.h"
#include "plexview/menu_table.h"
#include "plexview/output_file.h"
#include "picture/png_output.h"
#include "plexview/rip_listing.h"
#include "picture/rip_parse.h"
#include "picture/icon_files.h"
#include "picture/rip_picture.h"
#include "reader/route_report.h"
#include "picture/rip_text.h"
#include "plexview/screen_text.h"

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

// The options, or false with what is wrong with them in `err`.
bool parseOptions(const std::vector<std::string>& args, Options* options, std::string* err) {
  Options& o = *options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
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
        return wrongUsage(
            "the caller's help level goes with --help-level (--help-level " + plainUpper(args[i + 1]) + ")", err);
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
    } else if (a == "--plain" || a == "--color" || a == "--colour") {
      bool colours = a != "--plain";
      if (o.colours && *o.colours != colours) return wrongUsage("--plain and --color contradict each other", err);
      o.colours = colours;
    } else if (name == "--png") {
      if (!value()) return false;
      o.png = v;
    } else if (name == "--svg") {
      if (!value()) return false;
      o.svg = v;
    } else if (name == "--buttons") {
      if (!value()) return false;
      o.buttons = v;
    } else if (name == "--all") {
      if (!value()) return false;
      o.allDir = v;
    } else if (name == "--menu") {
      if (!value()) return false;
      o.menu = v;
    } else if (a.size() > 1 && a[0] == '-') {
      return wrongUsage("unknown option '" + a + "'", err);
    } else if (o.display.empty()) {
      o.display = a;
    } else {
      return wrongUsage("one display file at a time (" + shownName(o.display) + ", " + shownName(a) + ")", err);
    }
  }
  if (o.usage || o.version) return true;
  if (!o.menu.empty()) {
    if (!o.display.empty() || !o.allDir.empty() || !o.png.empty() || !o.svg.empty() || !o.buttons.empty() || o.rip)
      return wrongUsage("--menu goes alone", err);
    return true;
  }
  if (o.display.empty()) return wrongUsage("no display file given", err);
  if (!o.allDir.empty() && (!o.png.empty() || !o.svg.empty() || !o.buttons.empty()))
    return wrongUsage("--all names its pictures itself", err);
  if (!o.allDir.empty() && o.levelGiven)
    return wrongUsage("--all shows every privilege and help level: leave out --level and --help-level", err);
  if (!o.svg.empty() && !o.rip) return wrongUsage("--svg draws a RIP screen: add --rip", err);
  if (!o.buttons.empty() && !o.rip) return wrongUsage("--buttons lists a RIP screen's buttons: add --rip", err);
  if (o.allDir.empty() && o.rip && o.caller.keys.find(o.ripKey) == std::string::npos) o.caller.keys += o.ripKey;
  return true;
}

// Prints a refusal and gives the status to exit with.
int refuse(Console& console, const std::string& message) {
  console.error("plexview: " + message);
  return kStatusRefused;
}

// The whole file `name` names; a compiled menu is found as plexbar finds it.
// A file larger than any the format allows is refused unread: plexbar's
// largest display file (255 options shown at every level, RIP menus too)
// stays under 400 KB. `err` names the file.
bool readInput(FileSystem& fs, const std::string& name, bool menu, std::string* bytes, std::string* err) {
  if (menu) return readInputFile(fs, name, findMenuFile(fs, name), kMaxMenuFileBytes, "compiled menu", bytes, err);
  return readInputFile(fs, name, findEntry(fs, name), kMaxDisplayFileBytes, "display file", bytes, err);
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
  std::string bytes, err;
  if (!readInput(fs, name, /*menu=*/true, &bytes, &err)) return refuse(console, err);
  std::vector<std::string> table;
  if (!menuTable(bytes, &table, &err)) return refuse(console, shownName(name) + ": not a compiled menu file: " + err);
  console.line(name + ": " + table[0]);
  lines(console, std::vector<std::string>(table.begin() + 1, table.end()));
  return 0;
}

int showAll(FileSystem& fs, Console& console, const Options& o) {
  std::string display, err;
  if (!readInput(fs, o.display, /*menu=*/false, &display, &err)) return refuse(console, err);
  FileStat dir = fs.stat(o.allDir);
  if (dir.exists && !dir.isDirectory) return refuse(console, shownName(o.allDir) + ": not a directory");
  if (!dir.exists) {
    IoStatus made = fs.createDirectory(o.allDir);
    if (!made.ok())
      return refuse(console, shownName(o.allDir) + ": cannot make the directory: " + ioFailureCause(made));
  }
  std::vector<CallerPicture> pictures;
  if (!writeAllCallers(fs, display, o.display, o.allDir, o.caller.keys, o.rip ? o.ripKey : "", &pictures, &err))
    return refuse(console, err);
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

// Draws the RIP screen into the files asked for.
bool drawRip(FileSystem& fs, const Options& o, const RipStream& stream, std::string* err) {
  if (!loadRipFonts(err)) return false;
  RipScene scene = ripScene(stream, iconsBeside(fs, o.display));
  std::string picture;
  if (!o.svg.empty() && !(ripSvg(scene, &picture, err) && writeOutputFile(fs, o.svg, picture, err))) return false;
  if (!o.png.empty() && !(ripPng(scene, &picture, err) && writeOutputFile(fs, o.png, picture, err))) return false;
  return o.buttons.empty() || writeOutputFile(fs, o.buttons, ripButtonListing(scene), err);
}

int showCaller(FileSystem& fs, Console& console, const Options& o, bool colourTerminal) {
  std::string display, err;
  if (!readInput(fs, o.display, /*menu=*/false, &display, &err)) return refuse(console, err);
  Reading reading;
  if (!readDisplayFile(display, o.caller, &reading, &err))
    return refuse(console, displayRefusal(o.display, display, err));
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
    if ((!o.svg.empty() || !o.png.empty() || !o.buttons.empty()) && !drawRip(fs, o, stream, &err))
      return refuse(console, err);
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
  if (!o.png.empty() && !ripShown) {
    std::string png;
    if (!screenPng(screen, &png, &err) || !writeOutputFile(fs, o.png, png, &err)) return refuse(console, err);
  }
  return status;
}

}  // namespace

int runPlexview(const std::vector<std::string>& args, FileSystem& fs, Console& console, bool colourTerminal) {
  Options o;
  std::string err;
  if (!parseOptions(args, &o, &err)) {
    console.error("plexview: " + err);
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
    console.line(std::string("plexview (Plexbar) ") + kVersion);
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
  } catch (const std::bad_alloc&) {
    console.error("plexview: out of memory");
    return kStatusOutOfMemory;
  }
}

}  // namespace plexbar
