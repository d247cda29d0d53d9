/*
 * Puts a finished Reading into words, as a list that follows its route step by step and as one
 * line saying where it ended. Each step becomes a line that opens with its byte offset and is
 * completed by a switch on the step's kind. Menu texts go through printable() first, so their
 * control bytes show as ^X.
 */
#include "plexview/route_report.h"

#include <cstdio>

namespace {

// Offsets are padded to six places so that the texts after them line up. The longest, 4294967295,
// makes 17 characters and still fits the buffer.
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

}  // namespace

std::string printable(const std::string& bytes) {
  std::string s;
  for (char c : bytes) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for control bytes
    // without this cast.
    uint8_t b = static_cast<uint8_t>(c);
    if (b < 0x20 || b == 0x7F) {
      s += '^';
      // Adding 0x40 gives the letter of the control key: 0x1B becomes ^[ and 0x0D becomes ^M.
      s += static_cast<char>(b == 0x7F ? '?' : b + 0x40);
    } else {
      s += c;
    }
  }
  return s;
}

std::vector<std::string> routeReport(const Reading& reading) {
  std::vector<std::string> lines;
  for (const RouteStep& step : reading.route) {
    std::string line = at(step.offset);
    switch (step.kind) {
      case StepKind::TestedLine:
        line += joined(step.tests) + (step.held ? ": holds" : ": fails");
        if (step.target && !step.held) line += "; its jump to byte " + std::to_string(*step.target) + " is not taken";
        if (!step.text.empty() && !step.held) line += "; its alternative menu \"" + printable(step.text) + "\" is not shown";
        break;
      case StepKind::Jump:
        line += "jump to byte " + std::to_string(*step.target);
        if (!step.text.empty()) line += " (" + step.text + ")";
        break;
      case StepKind::SectionStart: line += "section starts"; break;
      case StepKind::NCode: line += "N code, passed over"; break;
      case StepKind::UnknownCode: line += "unknown host code " + step.text + ", passed over"; break;
      case StepKind::EndOfDisplay: line += "end of display"; break;
      case StepKind::AlternativeMenu:
        line += "alternative menu \"" + printable(step.text) + "\": the host shows it instead of this display";
        break;
      case StepKind::EndOfFile: line += "end of the file, after the RIP end of scene"; break;
    }
    // The tally is pushed before the step's own line, so it stands above the line that tells the
    // end.
    if (step.kind == StepKind::EndOfDisplay || step.kind == StepKind::EndOfFile) {
      if (reading.linesShown + reading.linesSkipped > 0)
        lines.push_back(std::string(14, ' ') + "in the section: " + std::to_string(reading.linesShown) +
                        (reading.linesShown == 1 ? " line" : " lines") + " behind tests shown, " +
                        std::to_string(reading.linesSkipped) + " left out");
    }
    lines.push_back(line);
  }
  return lines;
}

std::string routeSummary(const Reading& reading) {
  if (reading.end == DisplayEnd::AlternativeMenu) return "alternative menu \"" + printable(reading.alternativeMenu) + "\"";
  std::string where = reading.section ? "section at byte " + std::to_string(*reading.section) : "no section start";
  return where + (reading.end == DisplayEnd::RipEndOfScene ? " (RIP)" : "");
}
