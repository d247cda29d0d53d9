#pragma once
#include <memory>
#include <string>
#include <vector>

#include "check/check_report.h"
#include "config/settings.h"
#include "platform/build.h"
#include "platform/console.h"
#include "platform/file_system.h"

namespace plexbar {

// One whole run for the command-line arguments (without the program name):
// returns the exit status. Nothing but the display file is ever written.
int runPlexbar(const std::vector<std::string>& args, FileSystem& fs, Console& console, Build build);

// What the run of one menu made.
struct MenuRun {
  int status = 0;     // the exit status of `plexbar MENU`
  Settings settings;  // the configuration as read; the defaults when it was not
  // The held configuration's text as the run read it, for its check (HeldInputs::
  // configurationRead); null when no text was held or the run stopped first.
  std::shared_ptr<const ConfigurationRead> configurationRead;
  std::string displayName;  // the display file put in place; "" when none was
  std::string display;      // its bytes
};

// `plexbar MENU` for one menu, the same console lines, display file and
// status, with what the caller has read already (the studio's page holds
// the configuration's text and the menu) not read again.
MenuRun generateMenu(const std::string& argument, FileSystem& fs, Console& console, Build build,
                     const HeldInputs& held = {});

}  // namespace plexbar
