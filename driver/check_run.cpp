#include "driver/check_run.h"

#include <vector>

#include "config/config_check.h"
#include "config/config_reader.h"
#include "config/keywords.h"
#include "config/levels.h"
#include "config/settings.h"
#include "menu/file_names.h"
#include "menu/menu_loader.h"
#include "platform/exit_status.h"
#include "platform/path_lookup.h"
#include "rip/icon_list.h"
#include "rip/rip_layout.h"
#include "text/section_drawing.h"

namespace plexbar {

namespace {

// A caller's screen; the line after the prompt row holds the cursor.
constexpr int kScreenRows = 25;
// RIPscrip's screen.
constexpr int64_t kRipScreenWidth = 640;
constexpr int64_t kRipScreenHeight = 350;

const char kRed[] = "\x1b[31m";
const char kYellow[] = "\x1b[33m";
const char kGreen[] = "\x1b[32m";
const char kBold[] = "\x1b[1m";
const char kPlain[] = "\x1b[0m";

// Writes the report, coloured on a terminal.
struct Report {
  Console& console;
  size_t attention = 0;  // things that need attention
  size_t notes = 0;

  std::string paint(const char* colour, const std::string& text) const {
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

std::string plural(size_t n, const std::string& one, const std::string& many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Control bytes of a line in caret notation, so that a tab shows.
std::string shownLine(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) {
      out += '^';
      out += static_cast<char>(c ^ 0x40);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

void reportIconLine(Report& report, const IconLineReport& icon) {
  report.heading("line " + std::to_string(icon.lineNumber) + ": " + shownLine(icon.text));
  if (icon.kept) {
    report.did("icon " + icon.file + " on the buttons of command " + std::to_string(icon.number));
    return;
  }
  if (!icon.numberValid)
    report.problem("no command number (0 to 65535) after ICONFILE: the icon is not used");
  else if (icon.number < 100)
    report.problem("command number " + std::to_string(icon.number) +
                   " is below 100, where no icons go: the icon is not used");
  if (!icon.found) report.problem("icon file " + icon.file + " not found: the icon is not used");
}

// Lines and ICONFILE lines in file order.
size_t reportLines(Report& report, const ConfigReport& config, const std::vector<IconLineReport>& icons) {
  std::vector<LineVerdict> verdicts = judgeConfiguration(config);
  size_t v = 0, i = 0, linesNeedingAttention = 0;
  while (v < verdicts.size() || i < icons.size()) {
    size_t before = report.attention;
    if (i < icons.size() && (v == verdicts.size() || icons[i].lineNumber < verdicts[v].lineNumber)) {
      reportIconLine(report, icons[i++]);
    } else {
      const LineVerdict& verdict = verdicts[v++];
      report.heading("line " + std::to_string(verdict.lineNumber) + ": " + shownLine(verdict.text));
      for (const std::string& d : verdict.did) report.did(d);
      for (const Finding& f : verdict.findings) {
        if (f.concern == Concern::Attention)
          report.problem(f.text);
        else
          report.note(f.text);
      }
    }
    if (report.attention > before) ++linesNeedingAttention;
  }
  return linesNeedingAttention;
}

// Whether each level's menus fit the callers' screens. Returns the number
// of levels that do not.
size_t reportScreens(Report& report, const CompiledMenu& menu, const Settings& settings,
                     const OutputSwitches& switches) {
  size_t levelsNotFitting = 0;
  const std::vector<LevelLayout> rip = switches.DO_RIP ? layoutRipMenus(menu, settings) : std::vector<LevelLayout>{};
  for (size_t index = 0; index < kDrawnLevels.size(); ++index) {
    const int level = kDrawnLevels[index];
    const std::string name = levelName(level);
    std::vector<std::string> parts;
    std::vector<std::string> problems;
    if (switches.DO_ANSI && settings.hasMenu[levelSlot(level)] != 1) parts.push_back("no text menu");
    if (switches.DO_ANSI && settings.hasMenu[levelSlot(level)] == 1) {
      int novice = sectionRowsAt(menu, settings, SectionLevel::NOVICE, level);
      int regular = sectionRowsAt(menu, settings, SectionLevel::REGULAR, level);
      parts.push_back("text menus of " + std::to_string(novice) + " (NOVICE) and " + std::to_string(regular) +
                      " (REGULAR) rows");
      for (auto [word, rows] : {std::pair<const char*, int>{"NOVICE", novice}, {"REGULAR", regular}}) {
        if (rows < kScreenRows) continue;
        problems.push_back(name + ": the " + word + " text menu has " + std::to_string(rows) + " rows; " +
                           std::to_string(kScreenRows - 1) + " fit above the cursor's line");
      }
    }
    if (index < rip.size()) {
      const LevelLayout& l = rip[index];
      parts.push_back("RIP menu down to pixel row " + std::to_string(l.bottom) + " of " +
                      std::to_string(kRipScreenHeight));
      if (l.bottom >= kRipScreenHeight) {
        size_t below = 0;
        for (const ButtonPlace& b : l.buttons)
          if (b.y1 >= kRipScreenHeight) ++below;
        // The fewest rows the RIP layout itself would need.
        std::string remedy = "no RIP_BUTTONSPERLINE fits them";
        Settings wider = settings;
        for (int n = settings.RIP_BUTTONSPERLINE + 1; n <= kMostButtonsPerLine; ++n) {
          wider.RIP_BUTTONSPERLINE = static_cast<uint16_t>(n);
          if (layoutRipMenus(menu, wider)[index].bottom < kRipScreenHeight) {
            remedy = "RIP_BUTTONSPERLINE " + std::to_string(n) + " would fit them";
            break;
          }
        }
        problems.push_back(name + ": the RIP menu runs below RIPscrip's 350-pixel screen; " +
                           plural(below, "button falls", "buttons fall") + " below it; " + remedy);
      }
      for (const ButtonPlace& b : l.buttons) {
        if (!b.icon || b.x1 < kRipScreenWidth) continue;
        report.note(name + ": icons run past the right edge of the 640-pixel screen (RIP_ICONSPERLINE)");
        break;
      }
    }
    std::string line = name + ": ";
    for (size_t i = 0; i < parts.size(); ++i) line += (i ? "; " : "") + parts[i];
    report.did(line);
    for (const std::string& problem : problems) report.problem(problem);
    if (!problems.empty()) ++levelsNotFitting;
  }
  return levelsNotFitting;
}

}  // namespace

int runCheck(FileSystem& fs, Console& console, const std::optional<std::string>& configFile,
             const std::optional<std::string>& menuName) {
  // The run's own console lines are not part of the report.
  struct Muted : Console {
    int put(Stream, const std::string&) override { return 0; }
  } quiet;

  std::string configName = configFile ? *configFile : "plexbars.cfg";
  std::string configPath = findEntry(fs, configName);
  std::string contents;
  bool configFound = !configPath.empty();
  if (configFound && !fs.readFile(configPath, &contents).ok()) {
    console.error("plexbar: " + configName + ": cannot be read");
    if (configFile) return kStatusCheckUnreadable;
    // A run would stop at it.
    return kStatusCheckAttention;
  }
  if (!configFound && configFile) {
    console.error("plexbar: " + configName + ": not found");
    return kStatusCheckUnreadable;
  }

  CompiledMenu menu;
  std::string menuFileName;
  if (menuName) {
    MenuNames names = menuNamesFor(*menuName);
    menuFileName = names.menuFile;
    std::string menuPath = findEntry(fs, names.menuLookup);
    std::string bytes, problem;
    if (menuPath.empty() || !fs.readFile(menuPath, &bytes).ok()) {
      console.error("plexbar: " + menuFileName + ": not found");
      return kStatusCheckUnreadable;
    }
    if (parseCompiledMenu(bytes, &menu, &problem) != MenuLoad::Loaded) {
      console.error("plexbar: " + menuFileName + ": " + problem);
      return kStatusCheckUnreadable;
    }
  }

  Report report{console};
  IconList icons;
  Settings settings;
  OutputSwitches switches;
  size_t linesNeedingAttention = 0;
  if (configFound) {
    report.heading("Checking " + configName);
    ConfigReport config = applyConfiguration(contents, quiet, settings, switches);
    std::vector<IconLineReport> iconLines;
    icons = readIconLines(fs, quiet, contents, &iconLines);
    linesNeedingAttention = reportLines(report, config, iconLines);
  } else {
    console.line("No " + configName + " here: a run uses the default values");
  }

  size_t levelsNotFitting = 0;
  if (menuName) {
    report.heading("Checking " + menuFileName + " on the callers' screens");
    markIconOptions(icons, menu);
    levelsNotFitting = reportScreens(report, menu, settings, switches);
  }

  std::vector<std::string> parts;
  if (linesNeedingAttention)
    parts.push_back(plural(linesNeedingAttention, "line of " + configName + " needs", "lines of " + configName + " need") +
                    " attention");
  if (levelsNotFitting)
    parts.push_back(menuFileName + " does not fit the screen at " + plural(levelsNotFitting, "level", "levels"));
  std::string summary;
  for (const std::string& part : parts) summary += (summary.empty() ? "" : "; ") + part;
  bool clean = summary.empty();
  if (clean) summary = "nothing needs attention";
  if (report.notes) summary += " (" + plural(report.notes, "note", "notes") + ")";
  console.line(report.paint(clean ? kGreen : kRed, "summary: " + summary));
  return clean ? kStatusCheckClean : kStatusCheckAttention;
}

}  // namespace plexbar
