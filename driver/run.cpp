#include "driver/run.h"

#include <cerrno>

#include "config/config_reader.h"
#include "driver/file_names.h"
#include "menu/menu_loader.h"
#include "platform/path_lookup.h"
#include "platform/run_error.h"
#include "rip/rip_renderer.h"
#include "text/text_renderer.h"

namespace {

constexpr ErrorSite kSiteReplaceDisplay{0x0001, 0x0010};
constexpr ErrorSite kSiteRemoveOldDisplay{0x0001, 0x0020};

constexpr size_t kDisplayReserve = 512 * 1024;

constexpr int kStatusRefused = 1;
constexpr int kStatusMenuNotFound = 2;

const char kUsage[] =
    "usage: plexbar MENU\n"
    "Reads the compiled menu MENU.MNU and writes the display file MENU.BBS beside it,\n"
    "styled by plexbars.cfg in the current directory when there is one.\n"
    "  --help     show this text\n"
    "  --version  show the version";

// Builds the display file in memory and puts it in place of the old one.
void writeDisplayFile(FileSystem& fs, Console& console, const std::string& menuFileName,
                      const std::string& displayFileName, CompiledMenu& menu, Settings& settings,
                      const OutputSwitches& switches) {
  std::string old = findEntry(fs, displayFileName);
  if (!old.empty()) {
    // A file that could not be deleted stops the run before anything is written.
    FileStat st = fs.stat(old);
    if (st.readOnly || st.isDirectory) runtimeErrorStop(IoStatus{5, FileOp::Remove, st.isDirectory ? EISDIR : EACCES, old},
                                                        kSiteRemoveOldDisplay);
  }

  // Room for the largest display files at once: pages the buffer does not
  // use are never touched, while growing it step by step copied it and
  // touched fresh pages at every step.
  std::string display;
  display.reserve(kDisplayReserve);
  std::optional<size_t> ripJump;
  if (switches.DO_ANSI) ripJump = renderTextMenus(menu, settings, display, switches.DO_RIP);
  if (switches.DO_RIP) {
    RipOutcome rip = renderRipMenus(fs, console, menu, settings, display, ripJump);
    if (rip.coordinatesLimited)
      console.error("plexbar: " + menuFileName +
                    ": warning: the RIP menus do not fit RIPscrip's coordinates; coordinates past 1295 were written as 1295");
  }

  std::string path = pathForCreate(fs, displayFileName);
  checkIo(fs.replaceFile(path, display), kSiteReplaceDisplay);
  // An old display file in another letter case is replaced, not left beside it.
  if (!old.empty() && old != path) checkIo(fs.removeFile(old), kSiteRemoveOldDisplay);
}

}  // namespace

int runPlexbar(const std::vector<std::string>& args, FileSystem& fs, Console& console, Build build) {
  std::string argument = args.empty() ? "" : args[0];
  if (argument == "--help") {
    console.line(kUsage);
    return 0;
  }
  if (argument == "--version") {
    console.line(std::string("Plexbar ") + kVersion);
    return 0;
  }

  try {
    std::string menuFileName = menuFileNameFor(argument);
    if (menuFileName.size() > kMaxName) {
      console.error("plexbar: the menu name is longer than 255 bytes");
      return kStatusRefused;
    }
    std::string displayFileName = displayFileNameFor(menuFileName);
    console.line(std::string("Plexbar ") + kVersion + " processing " + displayFileName);

    Settings settings;
    OutputSwitches switches;
    readConfiguration(fs, console, settings, switches);

    CompiledMenu menu;
    switch (loadCompiledMenu(fs, console, menuFileName, &menu)) {
      case MenuLoad::Loaded: break;
      case MenuLoad::NotFound: return kStatusMenuNotFound;
      case MenuLoad::Malformed: return kStatusRefused;
    }

    if (!switches.DO_ANSI && !switches.DO_RIP) {
      console.line("I just do nothing");
      return 0;
    }
    try {
      writeDisplayFile(fs, console, menuFileName, displayFileName, menu, settings, switches);
    } catch (const Refusal& refusal) {
      console.error("plexbar: " + menuFileName + ": " + refusal.message);
      return refusal.status;
    }
    return 0;
  } catch (const RuntimeError& error) {
    console.write(runtimeErrorMessage(build, error));
    return error.code & 0xFF ? error.code & 0xFF : 1;
  }
}
