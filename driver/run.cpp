#include "driver/run.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <memory>
#include <new>
#include <optional>

#include "check/check_run.h"
#include "check/plural.h"
#include "check/screen_findings.h"
#include "config/config_check.h"
#include "config/config_reader.h"
#include "config/configuration_file.h"
#include "config/keywords.h"
#include "driver/command_line.h"
#include "menu/file_names.h"
#include "menu/menu_loader.h"
#include "platform/argument_reader.h"
#include "platform/error_sites.h"
#include "platform/exit_status.h"
#include "platform/interrupt.h"
#include "platform/path_lookup.h"
#include "platform/run_error.h"
#include "platform/upper_case.h"
#include "plexbar_version.h"
#include "rip/rip_renderer.h"
#include "text/text_renderer.h"

namespace plexbar {

namespace {

// The run-time error code of a file that may not be written.
constexpr int kStatusForeignLink = number(ErrorCode::AccessDenied);

constexpr size_t kDisplayReserve = 512 * 1024;

// The display file's names in other letter cases beside `path`, which a
// host that opens one of them would find with an old menu. Directories and
// devices are not display files.
std::vector<std::string> twinsOf(FileSystem& fs, const std::string& path) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string name = path.substr(dir.size());
  std::vector<std::string> twins;
  for (const std::string& entry : fs.listDirectory(dir)) {
    if (entry == name || entry.size() != name.size() || plainUpper(entry) != plainUpper(name))
      continue;
    FileStat st = fs.stat(dir + entry);
    if (!st.isDirectory && !st.special) twins.push_back(dir + entry);
  }
  return twins;
}

// Screens that do not fit or hide a hot key get one line, as the
// configuration's lines do; the check says which and why.
void pointToCheck(Console& console, const std::string& argument, const MenuNames& names,
                  const CompiledMenu& menu, const Settings& settings,
                  const OutputSwitches& switches, const std::vector<LevelLayout>& ripLevels,
                  const TextMenuRows& textRows) {
  ScreenReport screens = countScreenFaults(menu, settings, switches, &ripLevels, &textRows);
  std::string what;
  if (screens.levelsNotFitting)
    what = "does not fit the screen at " + plural(screens.levelsNotFitting, "level", "levels");
  if (screens.hiddenKeys)
    what += (what.empty() ? "" : " and ") + std::string("hides the hot keys of ") +
            plural(screens.hiddenKeys, "option", "options");
  if (what.empty()) return;
  console.error("plexbar: " + names.menuFile + ": " + what + "; run plexbar --check " +
                (argument.rfind('-', 0) == 0 ? "-- " : "") + argument);
}

// What one run reads once for all its menus: plexbars.cfg, its ICONFILE
// lines kept for the icon pass of each menu; a text held in memory already
// keeps its lines' reports too, for the check beside the run.
struct Configuration {
  bool read = false;
  bool found = false;
  Settings settings;
  OutputSwitches switches;
  std::vector<HeldIconLine> iconLines;
  std::vector<LineReport> lines;
};

// A display file built, to be put in place of the old one.
struct Built {
  std::string path;
  std::string display;
  // Its names in other letter cases, which go once it is in place.
  std::vector<std::string> twins;
};

// Builds the display file in memory to replace the old one (`old`, "" for
// none, as `st` found it); refuses (false, *err) a menu too large for the
// host's jumps.
bool buildDisplayFile(FileSystem& fs, Console& console, const std::string& argument,
                      const MenuNames& names, CompiledMenu& menu, Settings& settings,
                      const Configuration& configuration, const std::string& old,
                      const FileStat& st, Built* built, std::string* err) {
  const OutputSwitches& switches = configuration.switches;
  if (!old.empty()) {
    // A file that could not be deleted stops the run before anything is written.
    if (st.readOnly || st.isDirectory)
      runtimeErrorStop(IoStatus{number(ErrorCode::AccessDenied), FileOp::Remove,
                                st.isDirectory ? EISDIR : EACCES, old},
                       kSiteRemoveOldDisplay);
  }
  // Every name of the display file in another letter case goes, also beside
  // a file in capitals: one left by a run that could not remove it would
  // otherwise stay for ever.
  std::string path = pathForCreate(fs, names.displayLookup);
  const std::vector<std::string> twins = twinsOf(fs, path);
  for (const std::string& twin : twins)
    if (fs.stat(twin).readOnly)
      runtimeErrorStop(IoStatus{number(ErrorCode::AccessDenied), FileOp::Remove, EACCES, twin},
                       kSiteRemoveOldDisplay);

  // Room for the largest display files at once: pages the buffer does not
  // use are never touched, while growing it step by step copied it and
  // touched fresh pages at every step.
  std::string display;
  display.reserve(kDisplayReserve);
  std::optional<size_t> ripJump;
  TextMenuRows textRows;
  if (switches.DO_ANSI &&
      !renderTextMenus(menu, settings, display, switches.DO_RIP, &ripJump, err, &textRows))
    return false;
  std::vector<LevelLayout> ripLevels;
  if (switches.DO_RIP) {
    IconList icons = loadIconList(fs, console, configuration.found, configuration.iconLines);
    RipOutcome rip = renderRipMenus(icons, menu, settings, display, ripJump);
    ripLevels = std::move(rip.levels);
    if (!rip.sysopListing.empty()) console.line(rip.sysopListing);
    if (rip.coordinatesLimited)
      console.error("plexbar: " + names.menuFile +
                    ": warning: the RIP menus do not fit RIPscrip's coordinates; coordinates past "
                    "1295 were written as 1295");
  }

  // Shown before the file is replaced, as all the run's lines are.
  pointToCheck(console, argument, names, menu, settings, switches, ripLevels, textRows);
  *built = Built{std::move(path), std::move(display), std::move(twins)};
  return true;
}

// Once the display file is in place (`replaced` says) the run has
// succeeded: what failed after that is a warning.
void putInPlace(FileSystem& fs, Console& console, const Built& built, const IoStatus& replaced) {
  checkIo(replaced, kSiteReplaceDisplay);
  for (const std::string& warning : replaced.warnings)
    console.error("plexbar: " + built.path + ": warning: " + warning);
  // One that a run beside this one removed first is no error.
  for (const std::string& twin : built.twins) {
    IoStatus removed = fs.removeFile(twin);
    if (removed.code != number(ErrorCode::FileNotFound)) checkIo(removed, kSiteRemoveOldDisplay);
  }
}

// Exits with the run-time error's code, or 1 when its low byte is 0.
int statusOf(const RuntimeError& error) { return error.code & 0xFF ? error.code & 0xFF : 1; }

// Says on standard error where and why the run stopped; returns its status.
int reportStop(Console& console, Build build, const RuntimeError& error) {
  if (!error.path.empty())
    console.lastWords("plexbar: " + error.path + ": " + runtimeErrorCause(error) + "\n");
  console.lastWords(runtimeErrorMessage(build, error));
  return statusOf(error);
}

// Reads the configuration, or takes the text held for it, printing its lines
// and keeping its ICONFILE lines.
void takeConfiguration(FileSystem& fs, Console& console, const HeldInputs& held,
                       Configuration& configuration) {
  size_t misread = 0;
  auto onLine = [&](const LineReport& line) {
    misread += misreadLine(line) ? 1 : 0;
    // A comment is no ICONFILE line, and most lines are comments.
    if (!line.text.empty() && line.text[0] != ';' && isIconFileLine(line.text))
      configuration.iconLines.push_back({line.lineNumber, line.text});
  };
  if (held.configuration) {
    readConfiguration(*held.configuration, console, configuration.settings, configuration.switches,
                      [&](const LineReport& line) {
                        onLine(line);
                        configuration.lines.push_back(line);
                      });
    configuration.found = true;
  } else {
    configuration.found =
        readConfiguration(fs, console, configuration.settings, configuration.switches, onLine);
  }
  if (misread > 0)
    console.error(std::string("plexbar: ") + kConfigurationFile + ": " +
                  plural(misread, "line was", "lines were") +
                  " not understood; run plexbar --check");
  configuration.read = true;
}

// One menu's part of the run: its banner, the configuration when not read
// yet, the menu, the display file. Returns the menu's exit status. Given
// `later`, the display file is left there for the caller to put in place
// (its path "" when there is none).
int makeMenu(const std::string& argument, FileSystem& fs, Console& console,
             Configuration& configuration, const HeldInputs& held, MenuRun* made,
             Built* later = nullptr) {
  MenuNames names = menuNamesFor(argument);
  // The host limits a name; the system limits a path, and says so itself.
  size_t slash = names.menuFile.rfind('/');
  if (names.menuFile.size() - (slash == std::string::npos ? 0 : slash + 1) > kMaxName) {
    console.error("plexbar: the menu name is longer than 255 bytes");
    return kStatusRefused;
  }
  console.line(std::string("Plexbar ") + kVersion + " processing " + names.displayFile);

  if (!configuration.read) takeConfiguration(fs, console, held, configuration);
  // The renderers may change the settings they are given; every menu starts
  // from the configuration as read.
  Settings settings = configuration.settings;
  const OutputSwitches& switches = configuration.switches;

  CompiledMenu menu;
  if (held.menu && findEntry(fs, names.menuLookup) == held.menuPath) {
    menu = *held.menu;
  } else {
    switch (loadCompiledMenu(fs, console, names.menuFile, &menu, names.menuLookup)) {
      case MenuLoad::Loaded: break;
      case MenuLoad::NotFound: return kStatusMenuNotFound;
      case MenuLoad::Malformed: return kStatusRefused;
    }
  }

  if (!switches.DO_ANSI && !switches.DO_RIP) {
    console.line("I just do nothing");
    return 0;
  }
  // A device or FIFO is the system's, not a display file to replace.
  FileStat oldStat;
  std::string old = findEntry(fs, names.displayLookup, &oldStat);
  if (!old.empty() && oldStat.special) {
    console.error("plexbar: " + old + ": not a regular file; it is left as it is");
    return kStatusRefused;
  }
  // Its owner could make the run write where they may not.
  if (!old.empty() && oldStat.foreignLink) {
    console.error("plexbar: " + old +
                  ": a link that belongs to neither this user nor the owner of the file it points "
                  "to; it is left as it is");
    return kStatusForeignLink;
  }
  std::string err;
  Built built;
  if (!buildDisplayFile(fs, console, argument, names, menu, settings, configuration, old, oldStat,
                        &built, &err)) {
    console.error("plexbar: " + names.menuFile + ": " + err);
    return kStatusRefused;
  }
  if (later) {
    *later = std::move(built);
    return kStatusDone;
  }
  putInPlace(fs, console, built, fs.replaceFile(built.path, built.display));
  made->displayName = std::move(built.path);
  made->display = std::move(built.display);
  return kStatusDone;
}

// Whether making the display file of `names` could read what putting
// `pending` in place changes: an entry of its name in any letter case (the
// file, its names in other letter cases), in any directory, since a path can
// name a directory in many ways. What the making reads by name is its menu
// file, its display file and the icon files the configuration names; the
// configuration itself was read before any display file was made.
bool mayReadPending(const std::string& pending, const MenuNames& names,
                    const Configuration& configuration) {
  size_t slash = pending.rfind('/');
  const std::string name =
      plainUpper(slash == std::string::npos ? pending : pending.substr(slash + 1));
  for (const std::string* path : {&names.menuFile, &names.menuLookup, &names.displayLookup})
    for (size_t at = 0; at <= path->size();) {
      size_t end = std::min(path->find('/', at), path->size());
      if (end - at == name.size() && plainUpper(path->substr(at, end - at)) == name) return true;
      at = end + 1;
    }
  for (const HeldIconLine& line : configuration.iconLines)
    if (plainUpper(line.text).find(name) != std::string::npos) return true;
  return false;
}

// Several display files: each directory is flushed once, after the last
// rename in it, and one that cannot be flushed is a warning for each file
// renamed in it, as for a single file. A run that stops early still flushes.
struct DirectoryFlushes {
  FileSystem& fs;
  bool deferred;
  DirectoryFlushes(FileSystem& f, bool several) : fs(f), deferred(several) {
    if (deferred) fs.deferDirectoryFlushes();
  }
  ~DirectoryFlushes() {
    if (deferred) fs.flushDirectories();
  }
  void report(Console& console) {
    if (!deferred) return;
    deferred = false;
    for (const FileSystem::FlushWarning& w : fs.flushDirectories())
      console.error("plexbar: " + w.path + ": warning: " + w.warning);
  }
};

// Says a run-time error or a failed allocation of `step` as the run always
// has, as the menu's status; sets `*end` to the run's status when the run
// stops there: memory ran out, nothing more can be shown, or the
// configuration was not read.
template <typename Step>
int stopsSaid(Console& console, Build build, const Configuration& configuration, Step step,
              std::optional<int>* end) {
  try {
    return step();
  } catch (const RuntimeError& error) {
    int status = reportStop(console, build, error);
    if (!configuration.read || console.broken()) *end = status;
    return status;
  } catch (const std::bad_alloc&) {
    *end = reportStop(console, build, RuntimeError{number(ErrorCode::OutOfMemory), kSiteMemory});
    return **end;
  }
}

// Each menu in turn; one that fails does not stop the others, but a
// configuration that cannot be read stops them all.
//
// Where the file system replaces in two steps, the next menu is made while
// the last one's display file is flushed; it is put in place after that
// one, which is put in place (or fails, and says so) first. What the next
// menu shows is held until then, so that the run shows what it would show
// one menu at a time; a menu whose making could read what putting the last
// one in place changes waits for that.
int generateMenus(const std::vector<std::string>& arguments, FileSystem& fs, Console& console,
                  Build build) {
  Configuration configuration;
  int firstStatus = 0;
  std::vector<std::string> failed;
  auto noteStatus = [&](int status, const std::string& argument) {
    if (status == 0) return;
    if (firstStatus == 0) firstStatus = status;
    failed.push_back(menuFileNameFor(argument));
  };
  DirectoryFlushes flushes(fs, arguments.size() > 1);
  const bool twoSteps = arguments.size() > 1 && fs.replacesInTwoSteps();
  // The last menu's display file while its flush runs.
  struct Pending {
    std::string argument;
    Built built;
    std::unique_ptr<FileSystem::PendingReplace> replace;
  };
  std::optional<Pending> pending;
  std::optional<int> end;
  auto finishPending = [&] {
    Pending p = std::move(*pending);
    pending.reset();
    noteStatus(stopsSaid(
                   console, build, configuration,
                   [&] {
                     putInPlace(fs, console, p.built, fs.finishReplace(std::move(p.replace)));
                     return kStatusDone;
                   },
                   &end),
               p.argument);
  };
  for (const std::string& argument : arguments) {
    if (pending && mayReadPending(pending->built.path, menuNamesFor(argument), configuration))
      finishPending();
    if (end) return *end;
    // The menu before has its display file in place, or on its way with the
    // old one still in place; an interrupt that came since stops the run
    // here.
    releaseInterrupts();
    HeldConsole held;
    const bool holding = pending.has_value();
    int status = 0;
    MenuRun made;
    Built built;
    std::exception_ptr thrown;
    try {
      status = makeMenu(argument, fs, holding ? held : console, configuration, {}, &made,
                        twoSteps ? &built : nullptr);
    } catch (...) {
      thrown = std::current_exception();
    }
    if (pending) finishPending();
    if (end) return *end;
    status = stopsSaid(
        console, build, configuration,
        [&] {
          if (holding) held.showOn(console);
          if (thrown) std::rethrow_exception(thrown);
          if (status == 0 && !built.path.empty()) {
            std::unique_ptr<FileSystem::PendingReplace> replace =
                fs.startReplace(built.path, built.display);
            pending = Pending{argument, std::move(built), std::move(replace)};
          }
          return status;
        },
        &end);
    if (end) return *end;
    if (!pending) noteStatus(status, argument);
  }
  if (pending) finishPending();
  if (end) return *end;
  flushes.report(console);
  if (arguments.size() > 1 && !failed.empty()) {
    std::string list;
    for (const std::string& name : failed) list += (list.empty() ? "" : ", ") + name;
    console.error("plexbar: " + std::to_string(failed.size()) + " of " +
                  std::to_string(arguments.size()) + " menus failed: " + list);
  }
  return firstStatus;
}

// The run once the console is set up.
int runCommand(const std::vector<std::string>& args, FileSystem& fs, Console& console,
               Build build) {
  PlexbarCommand command;
  if (std::optional<UsageProblem> problem = parsePlexbarCommandLine(args, &command)) {
    return usageRefused(console, problem->text);
  }
  switch (command.action) {
    case PlexbarAction::Help: console.line(plexbarUsage()); return 0;
    case PlexbarAction::Version: console.line(versionLine("plexbar")); return 0;
    case PlexbarAction::Check:
      return runCheck(
          fs, console, command.configFile,
          command.menus.empty() ? std::nullopt : std::optional<std::string>(command.menus[0]),
          command.json ? CheckOutput::Json : CheckOutput::Text);
    case PlexbarAction::Generate: break;
  }
  return generateMenus(command.menus, fs, console, build);
}

}  // namespace

MenuRun generateMenu(const std::string& argument, FileSystem& fs, Console& console, Build build,
                     const HeldInputs& held) {
  console.stopOnFailure();
  Configuration configuration;
  MenuRun made;
  try {
    made.status = makeMenu(argument, fs, console, configuration, held, &made);
    if (held.configuration && configuration.read)
      made.configurationRead = std::make_shared<ConfigurationRead>(ConfigurationRead{
          std::move(configuration.lines), configuration.settings, configuration.switches});
  } catch (const RuntimeError& error) {
    made.status = reportStop(console, build, error);
  } catch (const std::bad_alloc&) {
    made.status =
        reportStop(console, build, RuntimeError{number(ErrorCode::OutOfMemory), kSiteMemory});
  }
  made.settings = configuration.settings;
  return made;
}

int runPlexbar(const std::vector<std::string>& args, FileSystem& fs, Console& console,
               Build build) {
  // What the run shows is part of its work: a console that fails stops it
  // like a file that fails, before the display file is replaced.
  console.stopOnFailure();
  try {
    return runCommand(args, fs, console, build);
  } catch (const RuntimeError& error) {
    return reportStop(console, build, error);
  }
}

}  // namespace plexbar
