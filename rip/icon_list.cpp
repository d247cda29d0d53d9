/*
 * Works out which menu commands have a RIP icon from the ICONFILE lines of the configuration. The
 * lines come from the file itself or from a list held since an earlier reading; both ways pass
 * through readIconLine and judgeIconLine, so they follow the same rules and give the same
 * messages. The resulting IconList then serves markIconOptions, which does nothing unless the list
 * is marked as loaded, and iconNameFor.
 */
#include "rip/icon_list.h"

#include <algorithm>

#include "config/configuration_file.h"
#include "config/keywords.h"
#include "platform/error_sites.h"
#include "platform/path_lookup.h"
#include "platform/run_error.h"
#include "platform/text_lines.h"
#include "platform/upper_case.h"

namespace plexbar {

namespace {

constexpr uint16_t kLowestIconNumber = 100;
constexpr size_t kMaxBaseName = 8;

const char* const kNoIcons = "No Icons used for RIP";

const std::string kWrongNumber = std::string("menunum wrong in ") + kConfigurationFile;

std::string withoutLeadingBlanks(const std::string& s) {
  size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? "" : s.substr(first);
}

// A decimal number of 0 to 65535, or nothing.
bool readNumber(const std::string& text, uint16_t* number) {
  // Five digits keep the sum at 99999 or less, far from overflow. Leading zeros count too: "0120"
  // passes, "000120" does not. On failure the caller's number stays as it was.
  if (text.empty() || text.size() > 5) return false;
  uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  if (value > 0xFFFF) return false;
  *number = static_cast<uint16_t>(value);
  return true;
}

// The file's name without directory and extension, as the caller's terminal
// names the icon: at most 8 characters.
std::string baseName(const std::string& file) {
  // "ICONS\LONGICONNAME.ICN" gives "LONGICON". The name ends at its first dot, so "A.B.ICN" gives
  // "A".
  size_t slash = file.find_last_of("/\\");
  std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  name = name.substr(0, name.find('.'));
  if (name.size() > kMaxBaseName) name.resize(kMaxBaseName);
  return name;
}

// An empty base name is refused before the look-up, so ".ICN" fails even where a file of that name
// exists.
bool iconFileExists(FileSystem& fs, const std::string& file) {
  return !baseName(file).empty() && fileExists(fs, iconLookupPath(file));
}

void judgeIconLine(FileSystem& fs, std::string line, IconList& icons, IconLineReport& report) {
  // Upper-casing comes first because the searches below for the keyword and for ".ICN" are
  // case-sensitive.
  line = codePageUpper(line);
  line = line.substr(0, line.find(';'));

  // Without a blank after the keyword, the first 8 characters, the length of "ICONFILE", are
  // skipped instead: "ICONFILE120 MAIL" leaves "120 MAIL".
  size_t keyword = line.find("ICONFILE ");
  std::string rest = keyword != std::string::npos ? line.substr(keyword + 9)
                     : line.size() > 8            ? line.substr(8)
                                                  : "";
  rest = withoutLeadingBlanks(rest);

  size_t blank = rest.find(' ');
  // A single word is taken as the name, not the number: "ICONFILE 120" has no number and looks for
  // 120.ICN.
  std::string numberText = blank == std::string::npos ? "" : rest.substr(0, blank);
  std::string name =
      withoutLeadingBlanks(blank == std::string::npos ? rest : rest.substr(blank + 1));
  // The extension is cut here and added again below, so "MAIL" and "MAIL.ICN" look for the same
  // file.
  name = name.substr(0, name.find(".ICN"));
  name = name.substr(0, name.find(' '));

  uint16_t number = 0;
  bool valid = readNumber(numberText, &number);
  std::string file = name + ".ICN";
  bool found = iconFileExists(fs, file);
  report.numberValid = valid;
  report.number = number;
  report.file = file;
  report.found = found;
  if (valid && number >= kLowestIconNumber && found) {
    // Only the first icon of a command is drawn; the list holds no more, so
    // it stays small whatever the file's length.
    if (std::none_of(icons.entries.begin(), icons.entries.end(),
                     [&](const IconEntry& e) { return e.number == number; }))
      icons.entries.push_back({number, baseName(file)});
    // Also set for a repeated command number, whose icon was not added to the list.
    report.kept = true;
    return;
  }
  if (!valid) report.printed.push_back(kWrongNumber);
  // A number that could not be read is still 0 here, so such a line prints the message twice.
  if (number < kLowestIconNumber) report.printed.push_back(kWrongNumber);
  if (!found) report.printed.push_back("iconfile " + file + " not found");
}

}  // namespace

std::string iconLookupPath(const std::string& file) {
  std::string path = file;
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::optional<IconLineReport> readIconLine(FileSystem& fs, size_t lineNumber,
                                           const std::string& line, IconList& icons) {
  if (!isIconFileLine(line)) return std::nullopt;
  IconLineReport report;
  report.lineNumber = lineNumber;
  report.text = line;
  judgeIconLine(fs, line, icons, report);
  return report;
}

IoStatus readIconFile(FileSystem& fs, const std::string& path, IconList& icons,
                      const std::function<void(const IconLineReport&)>& onLine) {
  size_t lineNumber = 0;
  IoStatus status = readTextLines(fs, path, [&](const std::string& line) {
    // Every line of the file is counted, not just ICONFILE lines, so the report gives the line's
    // place in the file.
    std::optional<IconLineReport> report = readIconLine(fs, ++lineNumber, line, icons);
    if (report && onLine) onLine(*report);
  });
  // Set even when reading failed; the caller must look at the status as well.
  icons.loaded = true;
  return status;
}

IconList loadIconList(FileSystem& fs, Console& console) {
  IconList icons;
  std::string path = findEntry(fs, kConfigurationFile);
  if (path.empty()) {
    console.line(kNoIcons);
    return icons;
  }
  checkIo(readIconFile(fs, path, icons,
                       [&](const IconLineReport& report) {
                         for (const std::string& text : report.printed) console.line(text);
                       }),
          kSiteReadIconList);
  return icons;
}

IconList loadIconList(FileSystem& fs, Console& console, bool found,
                      const std::vector<HeldIconLine>& lines) {
  IconList icons;
  if (!found) {
    console.line(kNoIcons);
    return icons;
  }
  for (const HeldIconLine& line : lines)
    if (std::optional<IconLineReport> report = readIconLine(fs, line.lineNumber, line.text, icons))
      for (const std::string& text : report->printed) console.line(text);
  icons.loaded = true;
  return icons;
}

void markIconOptions(const IconList& icons, CompiledMenu& menu) {
  if (!icons.loaded) return;
  // Slots count from 1, and an option count above kMaxOptions is cut to it.
  int count = std::min<int>(menu.optionCount, kMaxOptions);
  for (int slot = 1; slot <= count; ++slot) {
    MenuOption& option = menu.option(slot);
    // An option without text is not shown, and one already marked keeps its mark even if the list
    // has no icon for it.
    if (option.text.empty() || option.hasIcon) continue;
    option.hasIcon = std::any_of(icons.entries.begin(), icons.entries.end(),
                                 [&](const IconEntry& e) { return e.number == option.command; });
  }
}

std::string iconNameFor(const IconList& icons, uint16_t command) {
  for (const IconEntry& e : icons.entries)
    if (e.number == command) return e.name;
  return "";
}

}  // namespace plexbar
