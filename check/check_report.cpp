/*
 * Judges a configuration and, when one is named, a menu, and gathers the findings into a
 * CheckReport with a status and a summary. buildCheckReport takes its input from files or from
 * what the caller already holds, has each configuration line judged, then examines the menu under
 * the settings those lines left. Judging the lines also fills the icon list, so it must come
 * before the menu's options are marked and its screens reported. summarise runs last, since it
 * counts the findings the earlier steps stored, and checkSummary joins the parts it made into one
 * line.
 */
#include "check/check_report.h"

#include <algorithm>

#include "check/icon_file.h"
#include "check/plural.h"
#include "config/config_reader.h"
#include "config/configuration_file.h"
#include "config/keywords.h"
#include "menu/file_names.h"
#include "menu/menu_loader.h"
#include "platform/exit_status.h"
#include "platform/path_lookup.h"
#include "platform/run_error.h"
#include "rip/icon_list.h"

namespace plexbar {

namespace {

Finding attention(const char* kind, const std::string& keyword, const std::string& text) {
  return {Concern::Attention, false, text, kind, keyword};
}

// What the caller's terminal makes of an icon file that is no icon.
std::optional<Finding> iconFileFinding(FileSystem& fs, const std::string& file) {
  // An icon that cannot be found gives no finding here; iconVerdict reports that from the line's
  // own report.
  std::string path = findEntry(fs, iconLookupPath(file));
  if (path.empty()) return std::nullopt;
  std::optional<IconFileJudgement> j = judgeIconFile(fs, path);
  // The sysop's copy that cannot be read says nothing of the callers' copies.
  if (!j) return std::nullopt;
  const std::string size = std::to_string(j->width) + " by " + std::to_string(j->height);
  switch (j->state) {
    case IconFileState::Valid: return std::nullopt;
    case IconFileState::TooShort:
      return attention("icon-not-an-icon", "ICONFILE",
                       "icon file " + file + " is no RIPscrip icon (" +
                           plural(j->length, "byte", "bytes") +
                           "): the original terminal draws nothing for it");
    case IconFileState::TooLarge:
      return attention("icon-not-an-icon", "ICONFILE",
                       "icon file " + file + " is no RIPscrip icon (its first bytes make it " +
                           size +
                           " pixels): the original terminal draws lines across the screen for it");
    case IconFileState::CutShort:
      return attention("icon-cut-short", "ICONFILE",
                       "icon file " + file + " ends inside its image (" +
                           std::to_string(j->length) + " of the " + std::to_string(j->needed) +
                           " bytes a " + size +
                           "-pixel icon needs): the terminal draws the rest black");
  }
  return std::nullopt;
}

// What became of an ICONFILE line.
LineVerdict iconVerdict(FileSystem& fs, const IconLineReport& icon) {
  LineVerdict v;
  v.lineNumber = icon.lineNumber;
  v.text = icon.text;
  // A kept line lists what it did and may still carry a finding about the file's contents. A line
  // not kept has findings only, and can have two: number 50 with a missing file is reported for
  // both.
  if (icon.kept) {
    v.did.push_back(
        {"ICONFILE",
         "icon " + icon.file + " on the buttons of command " + std::to_string(icon.number), -1, -1,
         ""});
    if (std::optional<Finding> f = iconFileFinding(fs, icon.file)) v.findings.push_back(*f);
    return v;
  }
  // Validity is tested first, so a number that could not be read is not also reported as below
  // 100.
  if (!icon.numberValid)
    v.findings.push_back(
        attention("icon-number", "ICONFILE",
                  "no command number (0 to 65535) after ICONFILE: the icon is not used"));
  else if (icon.number < 100)
    v.findings.push_back(attention("icon-number", "ICONFILE",
                                   "command number " + std::to_string(icon.number) +
                                       " is below 100, where no icons go: the icon is not used"));
  if (!icon.found)
    v.findings.push_back(attention("icon-not-found", "ICONFILE",
                                   "icon file " + icon.file + " not found: the icon is not used"));
  return v;
}

// The last line whose keyword `field` (an OutputSwitchField) acted.
LineVerdict* lastSwitchLine(std::vector<LineVerdict>& lines, const char* keyword) {
  // Searching from the end makes the last of several repeated lines win. The pointer returned
  // leads into `lines` and holds only until a line is added to or removed from it.
  for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    for (const Setting& s : it->did)
      if (s.keyword == keyword) return &*it;
  return nullptr;
}

// What the output switches leave a run to write, at the line that settled it.
void judgeOutput(std::vector<LineVerdict>& lines, const Settings& settings,
                 const OutputSwitches& switches) {
  if (switches.DO_ANSI) return;
  LineVerdict* noAnsi = lastSwitchLine(lines, "NO_ANSI");
  // Without a line that switched the text menus off there is nowhere to attach a finding, so none
  // is made.
  if (!noAnsi) return;
  if (!switches.DO_RIP) {
    LineVerdict* noRip = lastSwitchLine(lines, "NO_RIP");
    LineVerdict* last = noRip && noRip->lineNumber > noAnsi->lineNumber ? noRip : noAnsi;
    last->findings.push_back(attention(
        "no-output", last == noRip ? "NO_RIP" : "NO_ANSI",
        "with the text and the RIP menus both off, a run writes no display file (it says \"I "
        "just do nothing\")"));
    return;
  }
  // Reached only with the text menus off and the RIP menus on.
  noAnsi->findings.push_back(attention(
      "rip-to-text-callers", "NO_ANSI",
      "the display file holds the RIP menus alone, which every caller is sent: one without the "
      "RIP key (" +
          settings.RIPKEY + ") sees their RIPscrip commands as text"));
}

bool needsAttention(const LineVerdict& line) {
  return std::any_of(line.findings.begin(), line.findings.end(),
                     [](const Finding& f) { return f.concern == Concern::Attention; });
}

// Judges one line of the configuration as read, an ICONFILE line as the
// icon pass takes it.
void judgeConfigurationLine(FileSystem& fs, const LineReport& line, CheckReport& report,
                            IconList& icons) {
  // The icon pass gets the first look, and judgeLine sees only what it does not take as an
  // ICONFILE line. A line for which neither returns a verdict leaves no entry in the report, so
  // entries must be matched by lineNumber, not by position.
  if (std::optional<IconLineReport> icon = readIconLine(fs, line.lineNumber, line.text, icons))
    report.lines.push_back(iconVerdict(fs, *icon));
  else if (std::optional<LineVerdict> verdict = judgeLine(line))
    report.lines.push_back(*verdict);
}

// Reads the configuration at `path` as a run reads it, a line at a time,
// judging each line; false (*err) when the file cannot be read.
bool judgeConfigurationFile(FileSystem& fs, const std::string& path, CheckReport& report,
                            Settings& settings, OutputSwitches& switches, IconList& icons,
                            std::string* err) {
  // Tested before the read, so that readConfigurationFile is not called on such a path.
  if (fs.stat(path).special) {
    *err = "not a regular file";
    return false;
  }
  // The callback judges lines during the read, so a read that fails midway may leave `report` and
  // `icons` partly filled. buildCheckReport then drops both.
  IoStatus status = readConfigurationFile(
      fs, path, settings, switches,
      [&](const LineReport& line) { judgeConfigurationLine(fs, line, report, icons); });
  // The pass above has already collected the icons, so the list is marked as loaded.
  icons.loaded = true;
  if (!status.ok()) {
    *err = ioFailureCause(status);
    return false;
  }
  // Has to wait for the last line, as any later line can still change the switches or be the one
  // that settled them.
  judgeOutput(report.lines, settings, switches);
  return true;
}

// The same for the lines of a configuration read already, which set
// `settings` and `switches`.
void judgeConfigurationLines(FileSystem& fs, const std::vector<LineReport>& lines,
                             CheckReport& report, const Settings& settings,
                             const OutputSwitches& switches, IconList& icons) {
  for (const LineReport& line : lines) judgeConfigurationLine(fs, line, report, icons);
  icons.loaded = true;
  judgeOutput(report.lines, settings, switches);
}

// Fills the counts, the summary parts and the status from the findings stored so far; anything
// added to the report afterwards would be missing from them.
void summarise(CheckReport& report) {
  for (const LineVerdict& line : report.lines) {
    // Adds 1 for a line however many of its findings need attention, whereas notes are counted one
    // by one.
    report.linesNeedingAttention += needsAttention(line);
    report.notes += static_cast<size_t>(
        std::count_if(line.findings.begin(), line.findings.end(),
                      [](const Finding& f) { return f.concern == Concern::Note; }));
  }
  // Screen lines with `said` set are left out of the count of notes.
  for (const ScreenLine& line : report.screens.lines)
    report.notes += !line.said && line.finding.concern == Concern::Note;

  const ScreenReport& screens = report.screens;
  const std::string& menu = report.menuFile;
  std::vector<std::string>& parts = report.summaryParts;
  if (report.linesNeedingAttention)
    parts.push_back(plural(report.linesNeedingAttention, "line of " + report.configName + " needs",
                           "lines of " + report.configName + " need") +
                    " attention");
  if (report.jumpReach) parts.push_back(menu + " is too large for the host's jumps");
  if (screens.levelsNotFitting)
    parts.push_back(menu + " does not fit the screen at " +
                    plural(screens.levelsNotFitting, "level", "levels"));
  if (screens.hiddenKeys)
    parts.push_back(menu + " hides the hot keys of " +
                    plural(screens.hiddenKeys, "option", "options"));
  if (screens.attention) {
    // The configuration's part, if there is one, comes first, so a size beyond it means the menu
    // has a part already. One configuration part alone gives 1 > 1, false, and "finding"; with the
    // jump part added, 2 > 1 gives "other finding".
    std::string kind =
        parts.size() > (report.linesNeedingAttention ? 1u : 0u) ? "other finding" : "finding";
    parts.push_back(plural(screens.attention, kind + " on " + menu + " needs",
                           kind + "s on " + menu + " need") +
                    " attention");
  }
  // Notes add no part, so a report with notes alone still gets the clean status.
  report.status = parts.empty() ? kStatusCheckClean : kStatusCheckAttention;
}

}  // namespace

// Works on a local report and moves it out at the end: on failure `*report` stays untouched and
// `*failure` names the file and the cause.
bool buildCheckReport(FileSystem& fs, const std::optional<std::string>& configFile,
                      const std::optional<std::string>& menuName, CheckReport* report,
                      CheckFailure* failure, const HeldInputs& held) {
  CheckReport r;
  r.configName = configFile ? *configFile : kConfigurationFile;
  std::string configPath = held.configuration ? "" : findEntry(fs, r.configName);
  r.configFound = held.configuration || !configPath.empty();
  // Only a configuration asked for by name must exist. If the default one is missing, the check
  // goes on with the initial settings and no lines.
  if (!r.configFound && configFile) {
    *failure = {r.configName, "not found"};
    return false;
  }
  CompiledMenu menu;
  if (menuName) {
    MenuNames names = menuNamesFor(*menuName);
    r.menuFile = names.menuFile;
    MenuReading reading;
    // The held menu serves only if the name still leads to the path it was held for; otherwise the
    // file is read. When it serves, `reading` keeps its initial value, and the test below relies
    // on that being Loaded.
    if (held.menu && findEntry(fs, names.menuLookup) == held.menuPath)
      menu = *held.menu;
    else
      reading = readCompiledMenu(fs, names.menuLookup, &menu);
    if (reading.result != MenuLoad::Loaded) {
      // An empty path is tested before the I/O status, so a menu that was not located is called
      // "not found".
      std::string cause = reading.result == MenuLoad::Malformed ? reading.problem
                          : reading.path.empty()                ? "not found"
                                                                : ioFailureCause(reading.status);
      *failure = {r.menuFile, cause};
      return false;
    }
  }

  Settings settings;
  OutputSwitches switches;
  IconList icons;
  std::string err;
  // The sources in order of preference: a configuration held and already read, held bytes still to
  // be applied, then the file. With none of them, the settings keep their initial values.
  if (held.configuration && held.configurationRead) {
    settings = held.configurationRead->settings;
    switches = held.configurationRead->switches;
    judgeConfigurationLines(fs, held.configurationRead->lines, r, settings, switches, icons);
  } else if (held.configuration) {
    // `settings` and `switches` are passed on by reference, and arguments are evaluated before the
    // call begins, so the judging sees them as applyConfiguration left them.
    judgeConfigurationLines(fs, applyConfiguration(*held.configuration, settings, switches).lines,
                            r, settings, switches, icons);
  } else if (r.configFound &&
             !judgeConfigurationFile(fs, configPath, r, settings, switches, icons, &err)) {
    *failure = {r.configName, err};
    return false;
  }
  if (menuName) {
    // Needs the icons collected from the configuration lines above, and comes before the menu is
    // measured and its screens are reported.
    markIconOptions(icons, menu);
    std::string tooLarge = jumpReachFinding(menu, settings, switches);
    if (!tooLarge.empty()) r.jumpReach = attention("jump-reach", "", tooLarge);
    r.screens = reportScreens(menu, settings, switches, icons);
  }
  summarise(r);
  *report = std::move(r);
  return true;
}

// Joins the parts with semicolons and puts the count of notes last in brackets. No parts and two
// notes give "nothing needs attention (2 notes)".
std::string checkSummary(const CheckReport& report) {
  std::string summary;
  for (const std::string& part : report.summaryParts)
    summary += (summary.empty() ? "" : "; ") + part;
  if (summary.empty()) summary = "nothing needs attention";
  if (report.notes) summary += " (" + plural(report.notes, "note", "notes") + ")";
  return summary;
}

}  // namespace plexbar
