#include "config/config_reader.h"

#include "platform/path_lookup.h"
#include "platform/run_error.h"

namespace {
constexpr ErrorSite kSiteReadConfiguration{0x0003, 0x0010};
}

void readConfiguration(FileSystem& fs, Console& console, Settings& settings, OutputSwitches& switches) {
  settings.groupBackground.fill(0x70);
  std::string path = findEntry(fs, "plexbars.cfg");
  if (path.empty()) {
    console.line("plexbars.cfg file not found");
    console.line("using default values");
    return;
  }
  console.line("reading plexbars.cfg");
  std::string contents;
  checkIo(fs.readFile(path, &contents), kSiteReadConfiguration);
  applyConfiguration(contents, console, settings, switches);
}

void applyConfiguration(const std::string&, Console&, Settings&, OutputSwitches&) {
  // Keyword handling comes with the configuration reader proper.
}
