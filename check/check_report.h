#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "check/screen_findings.h"
#include "config/config_check.h"
#include "config/config_report.h"
#include "config/settings.h"
#include "menu/compiled_menu.h"
#include "platform/file_system.h"

namespace plexbar {

// Everything plexbar --check finds, built once and printed as text or as
// JSON (check_printers.h).
struct CheckReport {
  std::string configName;    // as the sysop named it (plexbars.cfg by default)
  bool configFound = false;  // false: a run uses the default values
  // Every line that is not a comment or empty, ICONFILE lines included, in
  // file order, with what it did and what needs a look.
  std::vector<LineVerdict> lines;

  std::string menuFile;  // MAIN.MNU; "" when no menu was named
  // Why a run would refuse the menu for the reach of the host's jumps.
  std::optional<Finding> jumpReach;
  ScreenReport screens;  // each level's screens, then the findings on them

  // The closing line's parts, in order; empty: nothing needs attention.
  std::vector<std::string> summaryParts;
  size_t linesNeedingAttention = 0;
  size_t notes = 0;
  int status = 0;  // the exit status: 0 nothing needs attention, 1 something does
};

// Why the check could not be made: a file named on the command line, or the
// configuration, cannot be read. The exit status is 2.
struct CheckFailure {
  std::string file;
  std::string cause;
};

// A configuration's text as a run read it: each line's report and what the
// lines set.
struct ConfigurationRead {
  std::vector<LineReport> lines;
  Settings settings;
  OutputSwitches switches;
};

// What a caller has read already (the studio, once for a preview's run and
// its check), so that it is not read or parsed again.
struct HeldInputs {
  // The text standing for plexbars.cfg; nullptr: the file is looked up and read.
  const std::string* configuration = nullptr;
  // That text as a run read it (MenuRun::configurationRead); nullptr: it is
  // read here.
  const ConfigurationRead* configurationRead = nullptr;
  // The compiled menu read from `menuPath`, used when the menu's name finds
  // that file; nullptr: the menu file is read.
  const CompiledMenu* menu = nullptr;
  std::string menuPath;
};

// Reads the configuration (plexbars.cfg, or `configFile`) exactly as a run
// does and judges it line by line; given a menu name as well, judges the
// menu on every level's screens. Writes nothing. False (*failure) when a
// file cannot be read.
bool buildCheckReport(FileSystem& fs, const std::optional<std::string>& configFile,
                      const std::optional<std::string>& menuName, CheckReport* report,
                      CheckFailure* failure, const HeldInputs& held = {});

// The closing line: "nothing needs attention (2 notes)".
std::string checkSummary(const CheckReport& report);

}  // namespace plexbar
