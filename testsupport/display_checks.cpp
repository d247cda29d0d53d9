#include "testsupport/display_checks.h"

#include <vector>

#include "config/config_reader.h"
#include "config/levels.h"
#include "platform/console.h"
#include "testsupport/fake_console.h"

namespace plexbar {

namespace {

bool isMegaNumDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }

struct Cursor {
  const std::string& d;
  size_t at = 0;
  // The line from `at` up to CR LF, which is passed over; false at the end.
  bool line(std::string* out) {
    size_t end = d.find("\r\n", at);
    if (end == std::string::npos) return false;
    *out = d.substr(at, end - at);
    at = end + 2;
    return true;
  }
};

// Where a dispatch line's jump leads, or -1 when the line ends otherwise.
long jumpTarget(const std::string& line) {
  if (line.size() < 7 || line.compare(line.size() - 7, 2, "\x0FV") != 0) return -1;
  long target = 0;
  for (size_t i = line.size() - 5; i < line.size(); ++i) {
    if (line[i] < '0' || line[i] > '9') return -1;
    target = target * 10 + (line[i] - '0');
  }
  return target;
}

bool sectionEndsAt(const std::string& d, size_t end) {
  static const std::string kEnd = "\x0FQ\r\n";
  return end >= kEnd.size() && end <= d.size() &&
         d.compare(end - kEnd.size(), kEnd.size(), kEnd) == 0;
}

// The fixed MegaNum characters that follow the letters of each RIP command
// the renderer writes, and whether the command ends there.
struct RipCommand {
  const char* letters;
  size_t digits;
  bool fixedLength;
};
constexpr RipCommand kRipCommands[] = {
    {"1U", 12, false},  // x0 y0 x1 y1 hot key, flags digit, reserved 0; then the texts
    {"1B", 36, true},   // fourteen fields and the six reserved digits
    {"1K", 0, true},   {"1\x1B", 0, false}, {"w", 10, true}, {"W", 2, true}, {"=", 8, true},
    {"Y", 8, true},    {"c", 2, true},      {"@", 4, false}, {"*", 0, true}, {"#|#|#", 0, true},
};

// Walks the RIP section command by command. Texts are escaped, so every
// unescaped '|' starts a command: with a '!' before it at a line's start and
// after a command of fixed length, alone after a text (where a '!' would be
// read as part of the text).
std::string checkRipSection(const std::string& d, size_t start) {
  if (d.compare(start, 12, "\x0B!|Y00000100") != 0)
    return "the RIP section does not open with 0B and its font";
  static const std::string kEnd = "!|#|#|#\r\n";
  if (d.size() < kEnd.size() || d.compare(d.size() - kEnd.size(), kEnd.size(), kEnd) != 0)
    return "the RIP section does not end with the end of scene";
  size_t i = start + 1;
  bool afterText = false;
  while (i < d.size()) {
    if (d[i] == '\\') {
      i += 2;
      continue;
    }
    // A line the renderer starts opens with a level code or a command; a CR
    // LF followed by anything else lies inside a text (a title may hold one).
    if (d.compare(i, 2, "\r\n") == 0 &&
        (d.compare(i + 2, 2, "\x10Q") == 0 || d.compare(i + 2, 2, "!|") == 0 ||
         d.compare(i + 2, 1, "\x0F") == 0))
      afterText = false;
    const bool bang = d.compare(i, 2, "!|") == 0;
    if (!bang && d[i] != '|') {
      ++i;
      continue;
    }
    if (bang == afterText)
      return std::string(afterText ? "a '!' after a text" : "a '|' without its '!'") + " at " +
             std::to_string(i) + ": " + d.substr(i < 40 ? 0 : i - 40, 60);
    size_t at = i + (bang ? 2 : 1);
    const RipCommand* found = nullptr;
    for (const RipCommand& c : kRipCommands)
      if (d.compare(at, std::char_traits<char>::length(c.letters), c.letters) == 0) {
        found = &c;
        break;
      }
    if (!found) return "unknown RIP command at " + std::to_string(i) + ": " + d.substr(i, 8);
    at += std::char_traits<char>::length(found->letters);
    for (size_t k = 0; k < found->digits; ++k, ++at)
      if (at >= d.size() || !isMegaNumDigit(d[at]))
        return "RIP command |" + std::string(found->letters) + " at " + std::to_string(i) +
               " has a MegaNum field of the wrong width";
    const std::string name = found->letters;
    // A field grown past its width shows in what must follow the fields: a
    // button's flags digit, reserved 0 and the "<>" after its icon name (of
    // at most 8 characters, escaped), the credit's fixed text.
    if (name == "1U" && (d[at - 2] < '0' || d[at - 2] > '1' || d[at - 1] != '0' ||
                         d.substr(at, 18).find("<>") == std::string::npos))
      return "RIP button at " + std::to_string(i) + " has misplaced fields";
    if (name == "@" && d.compare(at, 14, "Vornkel Design") != 0)
      return "RIP text at " + std::to_string(i) + " has misplaced fields";
    // A header type without a layout lets the first header line, with its
    // level code, run on after the prologue's colour.
    if (found->fixedLength && d.compare(at, 2, "!|") != 0 && d.compare(at, 2, "\r\n") != 0 &&
        d.compare(at, 2, "\x10Q") != 0)
      return "RIP command |" + std::string(found->letters) + " at " + std::to_string(i) +
             " runs on";
    afterText = !found->fixedLength;
    i = at;
  }
  return "";
}

std::string checkLineLengths(const std::string& d) {
  size_t start = 0;
  while (start < d.size()) {
    size_t end = d.find("\r\n", start);
    if (end == std::string::npos) return "the display file does not end with CR LF";
    if (end - start > kMaxDisplayLine)
      return "a line of " + std::to_string(end - start) + " bytes at " + std::to_string(start);
    start = end + 2;
  }
  return "";
}

std::string checkDisplay(const std::string& d, const Settings& s, const OutputSwitches& sw) {
  if (std::string problem = checkLineLengths(d); !problem.empty()) return problem;
  size_t ripStart = 0;
  if (sw.DO_ANSI) {
    Cursor c{d};
    std::string line;
    for (int level : kDrawnLevels) {
      if (s.noMenuName[levelSlot(level)].empty()) continue;
      if (!c.line(&line) || line.compare(0, 2, "\x10Q") != 0 || line.find("\x0FS") != 3)
        return "an alternative-menu line is missing";
    }
    size_t regularLevels = 0, expertLevels = 0;
    for (int level : kDrawnLevels) {
      regularLevels += s.helpLevel[levelSlot(level)] == kRegular;
      expertLevels += s.helpLevel[levelSlot(level)] == kExpert;
    }
    std::vector<long> rip, regular, expert;
    size_t jumps = (sw.DO_RIP ? 1 : 0) + 1 + regularLevels + 1 + expertLevels;
    for (size_t j = 0; j < jumps; ++j) {
      if (!c.line(&line)) return "the dispatch header ends early";
      long target = jumpTarget(line);
      if (target < 0) return "dispatch line " + std::to_string(j) + " ends in no jump";
      if (target >= static_cast<long>(d.size()) || d[static_cast<size_t>(target)] != '\x0B')
        return "a jump to " + std::to_string(target) + " does not lead to a section start";
      size_t k = sw.DO_RIP ? j : j + 1;
      (k == 0 ? rip : k <= 1 + regularLevels ? regular : expert).push_back(target);
    }
    const size_t novice = c.at;
    if (novice >= d.size() || d[novice] != '\x0B')
      return "the NOVICE section does not follow the header";
    for (const std::vector<long>* group : {&regular, &expert})
      for (long t : *group)
        if (t != group->front()) return "jumps to one section differ";
    size_t regularStart = static_cast<size_t>(regular.front());
    size_t expertStart = static_cast<size_t>(expert.front());
    size_t textEnd = sw.DO_RIP ? static_cast<size_t>(rip.front()) : d.size();
    if (!(novice < regularStart && regularStart < expertStart && expertStart < textEnd))
      return "the text sections are out of order";
    for (size_t end : {regularStart, expertStart, textEnd})
      if (!sectionEndsAt(d, end)) return "a text section does not end with the end-of-display code";
    ripStart = textEnd;
  }
  if (sw.DO_RIP) return checkRipSection(d, ripStart);
  return "";
}

}  // namespace

std::string checkDisplayFile(const std::string& display, const std::string& configuration) {
  Settings settings;
  OutputSwitches switches;
  applyConfiguration(configuration, settings, switches);
  return checkDisplay(display, settings, switches);
}

}  // namespace plexbar
