/*
 * Prints a finished check to the console in the order the report holds it. Headings, findings and
 * the summary pass through Printer's paint, which asks the console's style each time, while
 * settings and fitting screens are printed plain. The report's status alone picks the summary's
 * colour.
 */
#include "check/report_text.h"

namespace plexbar {

namespace {

const char kRed[] = "\x1b[31m";
const char kYellow[] = "\x1b[33m";
const char kGreen[] = "\x1b[32m";
const char kBold[] = "\x1b[1m";
const char kPlain[] = "\x1b[0m";

struct Printer {
  Console& console;

  // The reset after the text keeps the colour from running on into what is printed next.
  std::string paint(const char* colour, const std::string& text) const {
    return console.style().colour ? colour + text + kPlain : text;
  }
  void heading(const std::string& text) { console.line(paint(kBold, text)); }
  void did(const std::string& text) { console.line("  " + text); }
  void finding(const Finding& f) {
    if (f.concern == Concern::Attention)
      console.line(paint(kRed, "  ! " + f.text));
    else
      console.line(paint(kYellow, "  ~ " + f.text));
  }
};

}  // namespace

void printCheckReport(Console& console, const CheckReport& report) {
  Printer p{console};
  if (report.configFound) {
    p.heading("Checking " + report.configName);
    for (const LineVerdict& line : report.lines) {
      // The line holds the file's own bytes: an escape byte in it prints as ^[ and starts no
      // sequence.
      p.heading("line " + std::to_string(line.lineNumber) + ": " + caretNotation(line.text));
      for (const Setting& s : line.did) p.did(s.text);
      for (const Finding& f : line.findings) p.finding(f);
    }
  } else {
    console.line("No " + report.configName + " here: a run uses the default values");
  }
  if (!report.menuFile.empty()) {
    p.heading("Checking " + report.menuFile + " on the callers' screens");
    if (report.jumpReach) p.finding(*report.jumpReach);
    for (const ScreenLine& line : report.screens.lines) {
      if (line.said)
        p.did(line.finding.text);
      else
        p.finding(line.finding);
    }
  }
  console.line(p.paint(report.status == 0 ? kGreen : kRed, "summary: " + checkSummary(report)));
}

}  // namespace plexbar
