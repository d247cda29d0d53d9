/*
 * Checks a configuration file and, when one is named, a compiled menu, then prints findings and a
 * one-line summary and returns the exit status. The menu is loaded first, then the configuration
 * is read line by line into the settings, switches and icon list, and those feed the screen
 * findings. A Report carries the console and the running counts through all the steps. Input that
 * cannot be read ends the check early with an error line and no summary.
 */
#include "driver/check_run.h"

#include <vector>

#include "config/config_check.h"
#include "config/config_reader.h"
#include "driver/screen_findings.h"
#include "menu/file_names.h"
#include "menu/menu_loader.h"
#include "platform/exit_status.h"
#include "platform/path_lookup.h"
#include "platform/run_error.h"
#include "rip/icon_list.h"

namespace plexbar {

namespace {

const char kRed[] = "\x1b[31m";
const char kYellow[] = "\x1b[33m";
const char kGreen[] = "\x1b[32m";
const char kBold[] = "\x1b[1m";
const char kPlain[] = "\x1b[0m";

// Writes the report, coloured on a terminal.
struct Report {
  Console& console;
  std::string configName;
  // Raised by problem() alone; checkConfiguration compares it before and after a line to see
  // whether that line caused trouble.
  size_t attention = 0;  // things that need attention
  size_t notes = 0;

  std::string paint(const char* colour, const std::string& text) const {
    // The reset code follows each painted text, so a colour never runs into the next line.
    return console.style().colour ? colour + text + kPlain : text;
  }
  void heading(const std::string& text) { console.line(paint(kBold, text)); }
  void did(const std::string& text) { console.line("  " + text); }
  void problem(const std::string& text) {
    console.line(paint(kRed, "  ! " + text));
    ++attention;
  }
  void note(const std::string& text) {
    console.line(paint(kYellow, "  ~ " + text));
    ++notes;
  }
};

// Both forms come from the caller because the verb changes too: 1 gives "1 line of X needs", 2
// gives "2 lines of X need".
std::string plural(size_t n, const std::string& one, const std::string& many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

void reportIconLine(Report& report, const IconLineReport& icon) {
  report.heading("line " + std::to_string(icon.lineNumber) + ": " + caretNotation(icon.text));
  if (icon.kept) {
    report.did("icon " + icon.file + " on the buttons of command " + std::to_string(icon.number));
    return;
  }
  // The number and the file are judged separately, so command 50 with a missing icon file gets two
  // problems. A valid number of 100 or more adds nothing here.
  if (!icon.numberValid)
    report.problem("no command number (0 to 65535) after ICONFILE: the icon is not used");
  else if (icon.number < 100)
    report.problem("command number " + std::to_string(icon.number) +
                   " is below 100, where no icons go: the icon is not used");
  if (!icon.found) report.problem("icon file " + icon.file + " not found: the icon is not used");
}

// One line's verdict.
void reportVerdict(Report& report, const LineVerdict& verdict) {
  report.heading("line " + std::to_string(verdict.lineNumber) + ": " + caretNotation(verdict.text));
  for (const std::string& d : verdict.did) report.did(d);
  for (const Finding& f : verdict.findings) {
    if (f.concern == Concern::Attention)
      report.problem(f.text);
    else
      report.note(f.text);
  }
}

// The menu on the callers' screens.
void reportMenu(Report& report, const ScreenReport& screens) {
  // Problems printed here also raise report.attention, but the summary takes its menu counts from
  // the ScreenReport instead.
  for (const ScreenLine& line : screens.lines) {
    if (line.said)
      report.did(line.text);
    else if (line.concern == Concern::Attention)
      report.problem(line.text);
    else
      report.note(line.text);
  }
}

// Reads the configuration at `path` as a run reads it, a line at a time,
// and reports each line as it comes, an ICONFILE line as the icon pass takes
// it, counting the lines that need attention; false (*err) when the file
// cannot be read.
bool checkConfiguration(FileSystem& fs, const std::string& path, Report& report, Settings& settings,
                        OutputSwitches& switches, IconList& icons, size_t* linesNeedingAttention,
                        std::string* err) {
  // Tested before the reader opens the path, so the settings are still at their defaults when this
  // fails.
  if (fs.stat(path).special) {
    *err = "not a regular file";
    return false;
  }
  // Headed once the file gives a line: one that cannot be opened gets the
  // error alone.
  bool headed = false;
  auto heading = [&] {
    if (!headed) report.heading("Checking " + report.configName);
    headed = true;
  };
  IoStatus status =
      readConfigurationFile(fs, path, settings, switches, [&](const LineReport& line) {
        heading();
        // Counts lines, not problems: if one line takes the total from 4 to 7, the line count
        // still goes up by one.
        size_t before = report.attention;
        // The icon reading gets the first try, and only a line it does not claim goes to
        // judgeLine. A line that neither answers for prints nothing.
        if (std::optional<IconLineReport> icon =
                readIconLine(fs, line.lineNumber, line.text, icons))
          reportIconLine(report, *icon);
        else if (std::optional<LineVerdict> verdict = judgeLine(line))
          reportVerdict(report, *verdict);
        if (report.attention > before) ++*linesNeedingAttention;
      });
  // The callback above has already filled the list line by line, so it is flagged as loaded here,
  // even if the read then failed.
  icons.loaded = true;
  if (!status.ok()) {
    *err = ioFailureCause(status);
    return false;
  }
  // An empty file never calls the callback, so its heading is printed here; otherwise this does
  // nothing.
  heading();
  return true;
}

}  // namespace

int runCheck(FileSystem& fs, Console& console, const std::optional<std::string>& configFile,
             const std::optional<std::string>& menuName) {
  std::string configName = configFile ? *configFile : "plexbars.cfg";
  std::string configPath = findEntry(fs, configName);
  bool configFound = !configPath.empty();
  // Only a file named by the caller must exist. Without the default file the check goes on with
  // default values.
  if (!configFound && configFile) {
    console.error("plexbar: " + configName + ": not found");
    return kStatusCheckUnreadable;
  }
  CompiledMenu menu;
  std::string menuFileName;
  if (menuName) {
    MenuNames names = menuNamesFor(*menuName);
    menuFileName = names.menuFile;
    // Loaded before any report line is printed, so an unreadable menu produces its error alone.
    MenuReading reading = readCompiledMenu(fs, names.menuLookup, &menu);
    if (reading.result != MenuLoad::Loaded) {
      // A malformed menu brings its own description. Otherwise an empty path means no file was
      // found, and a filled one means the file operation failed.
      std::string cause = reading.result == MenuLoad::Malformed ? reading.problem
                          : reading.path.empty()                ? "not found"
                                                                : ioFailureCause(reading.status);
      console.error("plexbar: " + menuFileName + ": " + cause);
      return kStatusCheckUnreadable;
    }
  }

  Report report{console, configName};
  Settings settings;
  OutputSwitches switches;
  IconList icons;
  size_t linesNeedingAttention = 0;
  std::string err;
  if (configFound && !checkConfiguration(fs, configPath, report, settings, switches, icons,
                                         &linesNeedingAttention, &err)) {
    console.error("plexbar: " + configName + ": " + err);
    return kStatusCheckUnreadable;
  }
  if (!configFound) console.line("No " + configName + " here: a run uses the default values");

  ScreenReport screens;
  std::string tooLarge;
  if (menuName) {
    report.heading("Checking " + menuFileName + " on the callers' screens");
    // Comes before reportScreens, which takes the same menu and icon list.
    markIconOptions(icons, menu);
    tooLarge = jumpReachFinding(menu, settings, switches);
    if (!tooLarge.empty()) report.problem(tooLarge);
    screens = reportScreens(menu, settings, switches, icons);
    reportMenu(report, screens);
  }

  std::vector<std::string> parts;
  if (linesNeedingAttention)
    parts.push_back(plural(linesNeedingAttention, "line of " + configName + " needs",
                           "lines of " + configName + " need") +
                    " attention");
  if (!tooLarge.empty()) parts.push_back(menuFileName + " is too large for the host's jumps");
  if (screens.levelsNotFitting)
    parts.push_back(menuFileName + " does not fit the screen at " +
                    plural(screens.levelsNotFitting, "level", "levels"));
  if (screens.hiddenKeys)
    parts.push_back(menuFileName + " hides the hot keys of " +
                    plural(screens.hiddenKeys, "option", "options"));
  if (screens.attention) {
    // Says "other" only if a menu part was already added. With bad configuration lines alone,
    // parts holds 1 entry, and 1 > 1 is false, so it stays "finding"; a too-large menu makes it 2
    // and gives "other finding".
    std::string kind =
        parts.size() > (linesNeedingAttention ? 1u : 0u) ? "other finding" : "finding";
    parts.push_back(plural(screens.attention, kind + " on " + menuFileName + " needs",
                           kind + "s on " + menuFileName + " need") +
                    " attention");
  }
  std::string summary;
  for (const std::string& part : parts) summary += (summary.empty() ? "" : "; ") + part;
  // Decided before the filler text and the note count are added, so notes alone never change the
  // colour or the exit status.
  bool clean = summary.empty();
  if (clean) summary = "nothing needs attention";
  if (report.notes) summary += " (" + plural(report.notes, "note", "notes") + ")";
  console.line(report.paint(clean ? kGreen : kRed, "summary: " + summary));
  return clean ? kStatusCheckClean : kStatusCheckAttention;
}

}  // namespace plexbar
