#pragma once
#include <optional>
#include <string>

#include "check/check_report.h"
#include "config/settings.h"
#include "menu/compiled_menu.h"
#include "platform/file_system.h"
#include "studio/menu_list.h"

namespace plexbar {

// One generator run in memory, for a menu and the page's configuration.
struct Preview {
  MenuEntry menu;
  CompiledMenu compiled;
  std::string displayName;  // the display file the run would write
  std::string display;      // its bytes; empty when the run wrote none
  std::string console;      // the run's console lines
  int status = 0;           // the run's exit status
  Settings settings;        // the configuration as read, for the callers' help levels and RIP key
  // plexbar --check's report for the configuration and the menu, made from
  // what the run read; when it could not be made, why.
  bool checked = false;
  CheckReport report;
  CheckFailure checkFailure;
};

// Runs the generator as plexbar does, with `configuration` (CP437 bytes, or
// nullopt for the file on disk) in place of plexbars.cfg, writing nothing:
// the configuration and the menu are read once for the run and its check.
Preview makePreview(FileSystem& dir, const MenuEntry& menu,
                    const std::optional<std::string>& configuration);

}  // namespace plexbar
