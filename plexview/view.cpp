/*
 * Runs plexview from its arguments to its exit status. Once the options are parsed, one of three
 * jobs is done: listing a compiled menu, writing the pictures for all callers into a directory, or
 * showing one caller's screen. The last two read the display file first, and every refusal goes to
 * the error output through refuse(). For one caller, viewCaller() decides whether the result is a
 * RIP screen or a text screen, and the two are printed and drawn on separate paths.
 */
#include "plexview/view.h"

#include "plexbar_version.h"

#include "config/levels.h"
#include "menu/compiled_menu.h"
#include "menu/file_names.h"
#include "menu/menu_file.h"
#include "picture/caller_view.h"
#include "picture/host_text_samples.h"
#include "picture/png_output.h"
#include "picture/rip_fonts.h"
#include "picture/rip_picture.h"
#include "platform/argument_reader.h"
#include "platform/exit_status.h"
#include "platform/input_file.h"
#include "platform/out_of_memory.h"
#include "platform/output_file.h"
#include "platform/path_lookup.h"
#include "platform/run_error.h"
#include "platform/shown_name.h"
#include "platform/upper_case.h"
#include "plexview/all_callers.h"
#include "plexview/menu_table.h"
#include "plexview/rip_listing.h"
#include "plexview/screen_text.h"
#include "plexview/view_options.h"
#include "reader/route_report.h"

namespace plexbar {

namespace {

constexpr size_t kMaxDisplayFileBytes = 1 << 20;

// Prints a refusal and gives the status to exit with.
int refuse(Console& console, const std::string& message) {
  // The message goes to the error output, so the standard output holds only results. Callers
  // return this status directly.
  console.error("plexview: " + message);
  return kStatusRefused;
}

// A display file not found may be one plexbar has not made yet: "main2" or
// "main2.bbs" where MAIN2.MNU is. "" when no menu is there either.
std::string notMadeYet(FileSystem& fs, const std::string& name) {
  std::string menu = name;
  // Only a name longer than the ending itself is cut, so a bare ".bbs" is never reduced to
  // nothing. "main2.bbs" has nine characters and becomes "main2".
  if (menu.size() > 4 && plainUpper(menu.substr(menu.size() - 4)) == ".BBS")
    menu.resize(menu.size() - 4);
  std::string menuFile = findMenuFile(fs, menu);
  if (menuFile.empty()) return "";
  // A name that starts with '-' would be taken for an option, so the suggested command puts "--"
  // before it.
  return "; the display file is made by plexbar " + std::string(menu[0] == '-' ? "-- " : "") +
         shownName(menu) + " from " + shownName(menuFile);
}

// The whole display file `name` names, found as plexbar names the one it
// writes. A file larger than any the format allows is refused unread:
// plexbar's largest display file (255 options shown at every level, RIP
// menus too) stays under 400 KB. `err` names the file.
bool readDisplay(FileSystem& fs, const std::string& name, std::string* bytes, std::string* err) {
  std::string path = findDisplayFile(fs, name);
  if (readInputFile(fs, name, path, kMaxDisplayFileBytes, "display file", bytes, err)) return true;
  // The hint is added only when no path was found; a file that exists but can't be read keeps its
  // own cause.
  if (path.empty()) *err += notMadeYet(fs, name);
  return false;
}

// Why a file that is no display file was refused: a compiled menu is named
// as such, with the option that shows it.
std::string displayRefusal(const std::string& name, const std::string& bytes,
                           const std::string& problem) {
  MenuDescription menu;
  std::string ignored;
  // Reading the bytes as a menu serves purely as a test here: the description and its error are
  // dropped, and the original problem is reported when the test fails.
  if (readMenuFile(bytes, &menu, &ignored))
    return shownName(name) +
           ": a compiled menu, not a display file; to list its options: plexview --menu " +
           shownName(name);
  return shownName(name) + ": " + problem;
}

std::string callerText(const Caller& caller) {
  // levelName() gives an empty string for a level without a name, which is then shown by its
  // number.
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
  if (!readInputFile(fs, name, findMenuFile(fs, name), kMaxMenuFileBytes, "compiled menu", &bytes,
                     &err))
    return refuse(console, err);
  std::vector<std::string> table;
  if (!menuTable(bytes, &table, &err))
    return refuse(console, shownName(name) + ": not a compiled menu file: " + err);
  // The first entry of the table belongs on the line with the file's name; the rest follow as
  // lines of their own.
  console.line(name + ": " + table[0]);
  lines(console, std::vector<std::string>(table.begin() + 1, table.end()));
  return 0;
}

int showAll(FileSystem& fs, Console& console, const ViewOptions& o) {
  std::string display, err;
  // The display is read before the directory is touched, so a wrong file name doesn't leave an
  // empty directory behind.
  if (!readDisplay(fs, o.display, &display, &err)) return refuse(console, err);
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
  // Failure and output are judged apart: an entry can be reported as failed and still have a file,
  // which is then listed and counted. The "no picture" line is for entries with neither.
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
  // One failed entry is enough for status 1, though the other pictures have been handled by then.
  return failed ? 1 : 0;
}

// Draws the RIP screen into the files asked for.
bool drawRip(FileSystem& fs, const ViewOptions& o, const RipStream& commands, std::string* err) {
  // The scene is drawn once and serves each output asked for, so the pictures and the button list
  // agree. Files are written in the order SVG, PNG, buttons, and the first failure ends the work;
  // those already written stay.
  RipScene scene;
  if (!drawRipScene(fs, o.display, commands, &scene, err)) return false;
  std::string picture;
  if (!o.svg.empty() && !(ripSvg(scene, &picture, err) && writeOutputFile(fs, o.svg, picture, err)))
    return false;
  if (!o.png.empty() && !(ripPng(scene, &picture, err) && writeOutputFile(fs, o.png, picture, err)))
    return false;
  return o.buttons.empty() || writeOutputFile(fs, o.buttons, ripButtonListing(scene), err);
}

int showCaller(FileSystem& fs, Console& console, const ViewOptions& o) {
  std::string display, err;
  if (!readDisplay(fs, o.display, &display, &err)) return refuse(console, err);
  // An output file that cannot be written is said before the screen, not
  // after it.
  for (const std::string* out : {&o.png, &o.svg, &o.buttons})
    if (!out->empty() && !checkOutputFile(fs, *out, &err)) return refuse(console, err);
  CallerView view;
  // An empty key stands for a caller without RIP. Even with a key given, view.rip can come back
  // false, when the display leads this caller to no RIP section.
  if (!viewCaller(display, o.caller, o.rip ? o.ripKey : "", &view, &err))
    return refuse(console, displayRefusal(o.display, display, err));
  // The screen alone, or with what tells how the caller came to it: a text
  // screen reads best first, the route after it; a RIP caller's commands
  // are read along the route, after it.
  const bool details = !o.screenOnly;
  // Kept as a function because its place differs: before the commands for a RIP screen, after the
  // screen for a text one.
  auto route = [&]() {
    console.line("route:");
    lines(console, routeReport(view.reading, sectionNames(display)), "  ");
  };
  if (details)
    console.line(o.display + " (" + std::to_string(display.size()) + " bytes) read for a " +
                 callerText(o.caller));

  // Problems that don't stop the run set this to 1, and the rest of the output is still shown.
  int status = 0;
  if (details && view.rip) route();
  if (o.rip && !view.rip) {
    if (details)
      console.line("no RIP section reached: this RIP caller is shown the display as text");
    // The PNG isn't in this list because it can be drawn from the text screen further down; the
    // SVG and the button list need a RIP scene.
    for (const std::string* out : {&o.svg, &o.buttons})
      if (!out->empty()) {
        console.error("plexview: " + o.display + ": no RIP screen to draw; " + *out +
                      " not written");
        status = 1;
      }
  }
  if (view.rip) {
    RipStream& commands = view.commands;
    if (details) console.line("RIPscrip commands received:");
    // The listing is printed before sample text is filled in for the picture, so it shows the
    // commands as they were received.
    lines(console, ripListing(commands), details ? "  " : "");
    for (const RipProblem& p : commands.problems)
      console.error("plexview: " + o.display + ": byte " + std::to_string(p.offset) + ": " +
                    printable(p.message));
    if (!commands.problems.empty()) status = 1;
    if (!o.svg.empty() || !o.png.empty() || !o.buttons.empty()) {
      std::vector<std::string> samples = fillSampleText(commands, o.samples);
      if (!drawRip(fs, o, commands, &err)) return refuse(console, err);
      if (!ripFonts().bgi)
        console.error("plexview: note: RIP letters drawn with " + ripFontsUsed());
      else if (details)
        console.line("RIP letters: " + ripFontsUsed());
      if (!samples.empty())
        console.line("picture: the host's text codes in RIP labels drawn as sample text: " +
                     printable(joinSamples(samples)) + " (--sample-text CODE=TEXT)");
    }
    // A RIP screen ends here; everything below is for a caller who is shown text.
    return status;
  }

  if (details) console.line("screen:");
  // An explicit --plain or --color wins; without one the console's style decides. UTF-8 follows
  // the console in either case.
  console.writeBytes(
      screenText(view.screen, o.colours.value_or(console.style().colour), console.style().utf8));
  if (details) {
    // Rows and columns are counted from 0 in the screen and shown from 1.
    console.line("cursor at row " + std::to_string(view.screen.row + 1) + ", column " +
                 std::to_string(view.screen.column + 1) + ", " +
                 attributeName(view.screen.attribute));
    for (const ScreenNote& n : view.notes)
      console.line("note: byte " + std::to_string(n.offset) + ": " + n.text);
    route();
  }
  if (!o.png.empty()) {
    std::string png;
    if (!screenPng(view.screen, &png, &err) || !writeOutputFile(fs, o.png, png, &err))
      return refuse(console, err);
  }
  return status;
}

}  // namespace

int runPlexview(const std::vector<std::string>& args, FileSystem& fs, Console& console) {
  ViewOptions o;
  std::string err;
  if (!parseViewOptions(args, &o, &err)) return usageRefused(console, err);
  // Help and version are answered before any file or font folder is looked at.
  if (o.usage || o.version) {
    console.line(o.usage ? plexviewUsage() : versionLine("plexview"));
    return kStatusDone;
  }
  // The folder has to be named before the jobs below, since they may load the fonts.
  if (!o.fonts.empty()) nameRipFontFolder(o.fonts);
  // Running out of memory in any of the three jobs is caught here. parseViewOptions() has already
  // refused --menu together with --all and made sure of a display file for the other two, so the
  // order of these tests settles nothing more than which job was asked for.
  return runCatchingOutOfMemory(console, "plexview", [&] {
    if (!o.menu.empty()) return showMenu(fs, console, o.menu);
    if (!o.allDir.empty()) return showAll(fs, console, o);
    return showCaller(fs, console, o);
  });
}

}  // namespace plexbar
