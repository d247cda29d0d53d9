/*
 * Turns the reading of a display file into text for people: routeReport gives one line per step of
 * the route, and routeSummary says in one line where the caller ended up. Both name a section by
 * looking its byte offset up in a map that sectionNames builds beforehand from a reading of its
 * own. The map may be empty; the text then says plain "section".
 */
#include "reader/route_report.h"

#include <cstdio>

#include "platform/run_error.h"

namespace plexbar {

namespace {

// Pads the number to six places so that what follows lines up: 42 gives "byte     42  ". The ten
// digits of the largest offset still fit the buffer.
std::string at(uint32_t offset) {
  char s[24];
  snprintf(s, sizeof s, "byte %6u  ", offset);
  return s;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string s;
  for (const std::string& p : parts) s += (s.empty() ? "" : ", ") + p;
  return s;
}

std::string sectionName(uint32_t offset, const SectionNames& names) {
  auto it = names.find(offset);
  return it == names.end() ? "section" : it->second + " section";
}

}  // namespace

SectionNames sectionNames(std::string_view file) {
  // A caller for whom no test holds reads the whole dispatch header.
  SectionNames names;
  Reading reading;
  std::string err;
  if (!readDisplayFile(file, Caller{Level::HIDDEN, "", ""}, &reading, &err)) return names;
  bool header = false;
  for (const RouteStep& step : reading.route) {
    // Only a line with a single test and a jump target counts as part of the header. emplace keeps
    // the first name given to an offset, so where two tests lead to one section the earlier test
    // names it.
    if (step.kind == StepKind::TestedLine && step.target && step.tests.size() == 1) {
      header = true;
      const std::string& test = step.tests[0];
      if (test == "help test " + kRegular) names.emplace(*step.target, kRegular);
      if (test == "help test " + kExpert) names.emplace(*step.target, kExpert);
      if (test.rfind("key test ", 0) == 0) names.emplace(*step.target, "RIP");
    }
    // The walk ends at the first section start, so later sections get names only from the header's
    // jumps.
    if (step.kind == StepKind::SectionStart) {
      if (header)
        names.emplace(step.offset, kNovice);
      else if (reading.end == DisplayEnd::RipEndOfScene)
        names.emplace(step.offset, "RIP");
      break;
    }
  }
  return names;
}

std::string printable(const std::string& bytes) {
  std::string s;
  for (char c : bytes) {
    // Without the cast, a signed char above 0x7F would be negative and pass for a control byte.
    uint8_t b = static_cast<uint8_t>(c);
    if (b < 0x20 || b == 0x7F) {
      s += '^';
      // 0x1B becomes "^[". 0x7F plus 0x40 would leave ASCII, so it is written "^?".
      s += static_cast<char>(b == 0x7F ? '?' : b + 0x40);
    } else {
      s += c;
    }
  }
  return s;
}

std::vector<std::string> routeReport(const Reading& reading, const SectionNames& names) {
  std::vector<std::string> lines;
  for (const RouteStep& step : reading.route) {
    std::string line = at(step.offset);
    switch (step.kind) {
      case StepKind::TestedLine:
        line += joined(step.tests) + (step.held ? ": holds" : ": fails");
        if (step.target && !step.held)
          line += "; its jump to byte " + std::to_string(*step.target) + " is not taken";
        if (!step.text.empty() && !step.held)
          line += "; its alternative menu \"" + printable(step.text) + "\" is not shown";
        break;
      case StepKind::Jump:
        // A jump step must carry a target, since it is read here without a check.
        line += "jump to byte " + std::to_string(*step.target);
        if (!step.text.empty()) line += " (" + step.text + ")";
        break;
      case StepKind::SectionStart: line += sectionName(step.offset, names) + " starts"; break;
      case StepKind::NCode: line += "N code, passed over"; break;
      case StepKind::UnknownCode: line += "unknown host code " + step.text + ", passed over"; break;
      case StepKind::EndOfDisplay: line += "end of display"; break;
      case StepKind::AlternativeMenu:
        line += "alternative menu \"" + printable(step.text) +
                "\": the host shows it instead of this display";
        break;
      case StepKind::EndOfFile: line += "end of the file, after the RIP end of scene"; break;
    }
    // The counts are pushed before the step's own line, so they stand just above the end of the
    // display.
    if (step.kind == StepKind::EndOfDisplay || step.kind == StepKind::EndOfFile) {
      if (reading.linesShown + reading.linesSkipped > 0)
        lines.push_back(std::string(14, ' ') +
                        "in the section: " + std::to_string(reading.linesShown) +
                        (reading.linesShown == 1 ? " line" : " lines") + " behind tests shown, " +
                        std::to_string(reading.linesSkipped) + " left out");
    }
    lines.push_back(line);
  }
  return lines;
}

std::string routeSummary(const Reading& reading, const SectionNames& names) {
  if (reading.end == DisplayEnd::AlternativeMenu)
    return "alternative menu \"" + printable(reading.alternativeMenu) + "\"";
  if (!reading.section) return "no section start";
  return sectionName(*reading.section, names) + " at byte " + std::to_string(*reading.section);
}

}  // namespace plexbar
