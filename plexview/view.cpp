#include "plexview/view.h"

#include "plexbar_version.h"

#include <new>

#include "config/levels.h"
#include "menu/compiled_menu.h"
#include "menu/file_names.h"
#include "menu/menu_file.h"
#include "picture/icon_files.h"
#include "picture/png_output.h"
#include "picture/rip_parse.h"
#include "picture/rip_picture.h"
#include "picture/rip_text.h"
#include "platform/exit_status.h"
#include "platform/input_file.h"
#include "platform/output_file.h"
#include "platform/path_lookup.h"
#include "platform/run_error.h"
#include "platform/shown_name.h"
#include "plexview/all_callers.h"
#include "plexview/host_text_samples.h"
#include "plexview/menu_table.h"
#include "plexview/rip_listing.h"
#include "plexview/screen_text.h"
#include "plexview/view_options.h"
#include "reader/avatar.h"
#include "reader/host_reader.h"
#include "reader/route_report.h"

namespace plexbar {

namespace {

constexpr size_t kMaxDisplayFileBytes = 1 << 20;

const char kUsage[] =
    "usage: plexview FILE.BBS [--level LEVEL] [--help-level NOVICE|REGULAR|EXPERT] [--keys KEYS]\n"
    "                [--rip [--svg OUT.svg] [--buttons OUT.txt]] [--rip-key KEY] [--plain | "
    "--color]\n"
    "                [--png OUT.png] [--screen] [--fonts DIR]\n"
    "       plexview FILE.BBS --all DIR [--keys KEYS] [--rip] [--fonts DIR]\n"
    "       plexview --menu MENU\n"
    "       plexview --serve [DIR] [--port N] [--listen ADDR]\n"
    "\n"
    "Reads a display file from its first byte as the host does for one caller, following\n"
    "its tests and jumps, and shows the screen the caller ends up with and the route taken.\n"
    "  --level LEVEL   the caller's privilege level: TWIT DISGRACE LIMITED NORMAL WORTHY\n"
    "                  PRIVIL FAVORED EXTRA CLERK ASSTSYSOP SYSOP HIDDEN, or its number\n"
    "                  (default NORMAL)\n"
    "  --help-level LEVEL  the caller's help level (default NOVICE)\n"
    "  --keys KEYS     the keys the caller holds, 1-8 and A-X (default none)\n"
    "  --rip           a RIP caller: holds the RIP key and is shown the RIPscrip\n"
    "                  commands received instead of the text screen\n"
    "  --rip-key KEY   the RIP key the display file tests for (default R)\n"
    "  --plain         the screen as plain text (the default when not on a terminal\n"
    "                  or when NO_COLOR is set or TERM is dumb)\n"
    "  --color         the screen in ANSI colours (the default on a terminal)\n"
    "  --screen        show the screen alone (with --rip the RIPscrip commands), without\n"
    "                  the route of tests and jumps that led to it\n"
    "  --png OUT.png   also draw the screen into a picture (with --rip the RIP screen)\n"
    "  --svg OUT.svg   with --rip: also draw the RIP screen into an SVG picture\n"
    "  --sample-text CODE=TEXT  with --rip: the sample text a picture shows for a host\n"
    "                  text code in a RIP label (A area number, N area name, L last\n"
    "                  message read, # highest message); given again for another code\n"
    "  --buttons OUT.txt  with --rip: list the RIP buttons drawn, one a line:\n"
    "                  N offset= mouse= key= selected= face= faceAt= frame= bevel=\n"
    "                  topAt= bottomAt= labelBox= icon= label= (boxes X0,Y0,X1,Y1,\n"
    "                  colours 0-15), then the texts: text offset= box=\n"
    "  --fonts DIR     the folder of the BGI stroke fonts (*.CHR, as a RIPscrip terminal's\n"
    "                  FONTS folder holds them) for the letters of RIP pictures; without\n"
    "                  it $PLEXVIEW_FONTS, ~/.local/share/plexview/fonts and\n"
    "                  /usr/local/share, /usr/share/plexview/fonts are searched\n"
    "  --all DIR       one picture per privilege level and help level, 33 in all, and\n"
    "                  DIR/index.html showing them side by side; DIR is made when missing.\n"
    "                  With --rip also each level's RIP screen (LEVEL-rip.svg)\n"
    "  --menu MENU     list a compiled menu's options and whether the menus show them;\n"
    "                  MENU is found as plexbar finds it (main: MAIN.MNU)\n"
    "  --serve [DIR]   a studio in the web browser for the menus of DIR: every\n"
    "                  caller's screen, redrawn as plexbars.cfg is edited\n"
    "                  (plexview --serve --help)\n"
    "  -h, --help      show this text\n"
    "  -V, --version   show the version\n"
    "  --              what follows is the display file, even when it starts with '-'\n"
    "Inputs: a display file of at most 1 MiB, a compiled menu of at most 72436 bytes.\n"
    "Exit status: 0 done, 1 error, 2 wrong usage, 203 out of memory.";

// Prints a refusal and gives the status to exit with.
int refuse(Console& console, const std::string& message) {
  console.error("plexview: " + message);
  return kStatusRefused;
}

// The whole file `name` names, found as plexbar finds the menu it names and
// the display file it writes.
// A file larger than any the format allows is refused unread: plexbar's
// largest display file (255 options shown at every level, RIP menus too)
// stays under 400 KB. `err` names the file.
bool readInput(FileSystem& fs, const std::string& name, bool menu, std::string* bytes,
               std::string* err) {
  if (menu)
    return readInputFile(fs, name, findMenuFile(fs, name), kMaxMenuFileBytes, "compiled menu",
                         bytes, err);
  return readInputFile(fs, name, findDisplayFile(fs, name), kMaxDisplayFileBytes, "display file",
                       bytes, err);
}

// Why a file that is no display file was refused: a compiled menu is named
// as such, with the option that shows it.
std::string displayRefusal(const std::string& name, const std::string& bytes,
                           const std::string& problem) {
  MenuDescription menu;
  std::string ignored;
  if (readMenuFile(bytes, &menu, &ignored))
    return shownName(name) +
           ": a compiled menu, not a display file; to list its options: plexview --menu " +
           shownName(name);
  return shownName(name) + ": " + problem;
}

std::string callerText(const Caller& caller) {
  std::string level =
      *levelName(caller.level) ? levelName(caller.level) : "level " + std::to_string(caller.level);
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
  if (!menuTable(bytes, &table, &err))
    return refuse(console, shownName(name) + ": not a compiled menu file: " + err);
  console.line(name + ": " + table[0]);
  lines(console, std::vector<std::string>(table.begin() + 1, table.end()));
  return 0;
}

int showAll(FileSystem& fs, Console& console, const ViewOptions& o) {
  std::string display, err;
  if (!readInput(fs, o.display, /*menu=*/false, &display, &err)) return refuse(console, err);
  FileStat dir = fs.stat(o.allDir);
  if (dir.exists && !dir.isDirectory)
    return refuse(console, shownName(o.allDir) + ": not a directory");
  if (!dir.exists) {
    IoStatus made = fs.createDirectory(o.allDir);
    if (!made.ok())
      return refuse(console,
                    shownName(o.allDir) + ": cannot make the directory: " + ioFailureCause(made));
  }
  std::vector<CallerPicture> pictures;
  if (!writeAllCallers(fs, display, o.display, o.allDir, o.caller.keys, o.rip ? o.ripKey : "",
                       &pictures, &err))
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
  if (o.rip && loadRipFonts(&err)) console.line("RIP letters: " + ripFontsUsed());
  return failed ? 1 : 0;
}

// Draws the RIP screen into the files asked for.
bool drawRip(FileSystem& fs, const ViewOptions& o, const RipStream& stream, std::string* err) {
  if (!loadRipFonts(err)) return false;
  RipScene scene = ripScene(stream, iconsBeside(fs, o.display));
  std::string picture;
  if (!o.svg.empty() && !(ripSvg(scene, &picture, err) && writeOutputFile(fs, o.svg, picture, err)))
    return false;
  if (!o.png.empty() && !(ripPng(scene, &picture, err) && writeOutputFile(fs, o.png, picture, err)))
    return false;
  return o.buttons.empty() || writeOutputFile(fs, o.buttons, ripButtonListing(scene), err);
}

int showCaller(FileSystem& fs, Console& console, const ViewOptions& o) {
  std::string display, err;
  if (!readInput(fs, o.display, /*menu=*/false, &display, &err)) return refuse(console, err);
  // An output file that cannot be written is said before the screen, not
  // after it.
  for (const std::string* out : {&o.png, &o.svg, &o.buttons})
    if (!out->empty() && !checkOutputFile(fs, *out, &err)) return refuse(console, err);
  Reading reading;
  if (!readDisplayFile(display, o.caller, &reading, &err))
    return refuse(console, displayRefusal(o.display, display, err));
  // The screen alone, or with what tells how the caller came to it: a text
  // screen reads best first, the route after it; a RIP caller's commands
  // are read along the route, after it.
  const bool details = !o.screenOnly;
  auto route = [&]() {
    console.line("route:");
    lines(console, routeReport(reading, sectionNames(display)), "  ");
  };
  if (details)
    console.line(o.display + " (" + std::to_string(display.size()) + " bytes) read for a " +
                 callerText(o.caller));

  int status = 0;
  bool ripShown = o.rip && reading.end == DisplayEnd::RipEndOfScene;
  if (details && ripShown) route();
  if (o.rip && !ripShown) {
    if (details)
      console.line("no RIP section reached: this RIP caller is shown the display as text");
    for (const std::string* out : {&o.svg, &o.buttons})
      if (!out->empty()) {
        console.error("plexview: " + o.display + ": no RIP screen to draw; " + *out +
                      " not written");
        status = 1;
      }
  }
  if (ripShown) {
    RipStream stream = parseRip(reading.received, reading.from);
    if (details) console.line("RIPscrip commands received:");
    lines(console, ripListing(stream), details ? "  " : "");
    for (const RipProblem& p : stream.problems)
      console.error("plexview: " + o.display + ": byte " + std::to_string(p.offset) + ": " +
                    printable(p.message));
    if (!stream.problems.empty()) status = 1;
    if (!o.svg.empty() || !o.png.empty() || !o.buttons.empty()) {
      std::vector<std::string> samples = fillSampleText(stream, o.samples);
      if (!drawRip(fs, o, stream, &err)) return refuse(console, err);
      if (!ripFonts().bgi)
        console.error("plexview: note: RIP letters drawn with " + ripFontsUsed());
      if (!samples.empty())
        console.line("picture: the host's text codes in RIP labels drawn as sample text: " +
                     printable(joinSamples(samples)) + " (--sample-text CODE=TEXT)");
    }
  }

  Screen screen;
  std::vector<ScreenNote> notes = drawReceived(screen, reading.received, reading.from);
  if (!ripShown) {
    if (details) console.line("screen:");
    console.writeBytes(
        screenText(screen, o.colours.value_or(console.style().colour), console.style().utf8));
    if (details) {
      console.line("cursor at row " + std::to_string(screen.row + 1) + ", column " +
                   std::to_string(screen.column + 1) + ", " + attributeName(screen.attribute));
      for (const ScreenNote& n : notes)
        console.line("note: byte " + std::to_string(n.offset) + ": " + n.text);
      route();
    }
  }
  if (!o.png.empty() && !ripShown) {
    std::string png;
    if (!screenPng(screen, &png, &err) || !writeOutputFile(fs, o.png, png, &err))
      return refuse(console, err);
  }
  return status;
}

}  // namespace

int runPlexview(const std::vector<std::string>& args, FileSystem& fs, Console& console) {
  ViewOptions o;
  std::string err;
  if (!parseViewOptions(args, &o, &err)) {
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
    console.line(versionLine("plexview"));
    return kStatusDone;
  }
  if (!o.fonts.empty()) nameRipFontFolder(o.fonts);
  try {
    if (!o.menu.empty()) return showMenu(fs, console, o.menu);
    if (!o.allDir.empty()) return showAll(fs, console, o);
    return showCaller(fs, console, o);
  } catch (const std::bad_alloc&) {
    console.error("plexview: out of memory");
    return kStatusOutOfMemory;
  }
}

}  // namespace plexbar
