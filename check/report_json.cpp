/*
 * Writes a check, or the failure to make one, as one JSON text. The helpers all write into the
 * JsonWriter their caller passes, so the calls run in document order and each key is followed at
 * once by its value, each begin later by its end. In findings and levels a value that does not
 * apply is written as null under its key, while a setting leaves out the colour keys it has no use
 * for.
 */
#include "check/report_json.h"

#include "check/json_writer.h"
#include "config/colours.h"
#include "config/levels.h"
#include "platform/exit_status.h"
#include "rip/rip_screen.h"

namespace plexbar {

namespace {

// Scripts may test it; it grows only by new keys.
constexpr int64_t kFormat = 1;

void colour(JsonWriter& j, const std::string& name, int number) {
  j.key(name);
  j.beginObject();
  j.field("number", int64_t{number});
  j.field("name", colourName(number));
  j.endObject();
}

void setting(JsonWriter& j, const Setting& s) {
  j.beginObject();
  j.field("keyword", s.keyword);
  j.field("text", s.text);
  // A negative attribute means that the setting carries none. From 0x1E the low four bits give
  // foreground 14 and the next three give background 1; the top bit is part of neither number.
  if (s.attribute >= 0) {
    const auto a = static_cast<uint8_t>(s.attribute);
    j.key("attribute");
    j.beginObject();
    j.field("value", int64_t{a});
    colour(j, "foreground", a & 0x0F);
    colour(j, "background", (a >> 4) & 0x07);
    j.field("blink", blinks(a));
    j.endObject();
  }
  if (s.ripColour >= 0) {
    colour(j, "colour", s.ripColour);
    j.field("element", s.element);
    j.field("inverted", s.ripInverted);
  }
  j.endObject();
}

void stringOrNull(JsonWriter& j, const std::string& name, const std::string& value) {
  j.key(name);
  if (value.empty())
    j.null();
  else
    j.string(value);
}

void finding(JsonWriter& j, const Finding& f, size_t line, std::optional<int> level,
             bool andAbove) {
  j.beginObject();
  j.field("kind", f.kind);
  j.field("severity", f.concern == Concern::Attention ? "attention" : "note");
  stringOrNull(j, "keyword", f.keyword);
  // Zero is how checkReportJson says that a finding belongs to no configuration line.
  j.key("line");
  if (line)
    j.number(static_cast<int64_t>(line));
  else
    j.null();
  // A missing level becomes the empty text, which stringOrNull writes as null.
  stringOrNull(j, "level", level ? levelName(*level) : "");
  j.field("andAbove", andAbove);
  j.field("text", f.text);
  j.endObject();
}

void levelFit(JsonWriter& j, const ScreenLine& line) {
  const LevelFit& fit = line.fit;
  j.beginObject();
  j.field("level", levelName(fit.level));
  j.field("textMenu", fit.textMenu);
  // The key is written before the choice, so textRows is there for each level, as an object or as
  // null.
  j.key("textRows");
  if (fit.textMenu) {
    j.beginObject();
    j.field("novice", int64_t{fit.noviceRows});
    j.field("regular", int64_t{fit.regularRows});
    j.endObject();
  } else {
    j.null();
  }
  j.field("ripMenu", fit.ripMenu);
  j.key("ripBottom");
  if (fit.ripMenu)
    j.number(fit.ripBottom);
  else
    j.null();
  j.field("fits", fit.fits);
  j.field("text", line.finding.text);
  j.endObject();
}

}  // namespace

std::string checkReportJson(const CheckReport& report) {
  JsonWriter j;
  j.beginObject();
  j.field("format", kFormat);
  j.field("status", int64_t{report.status});

  j.key("configuration");
  j.beginObject();
  j.field("file", report.configName);
  j.field("found", report.configFound);
  j.key("lines");
  j.beginArray();
  for (const LineVerdict& line : report.lines) {
    j.beginObject();
    j.field("line", static_cast<int64_t>(line.lineNumber));
    j.field("text", line.text);
    j.key("did");
    j.beginArray();
    for (const Setting& s : line.did) setting(j, s);
    j.endArray();
    j.endObject();
  }
  j.endArray();
  j.endObject();

  j.key("menu");
  if (report.menuFile.empty()) {
    j.null();
  } else {
    j.beginObject();
    j.field("file", report.menuFile);
    j.field("ripScreenHeight", int64_t{kRipScreenHeight});
    j.key("levels");
    j.beginArray();
    // Lines in words go here and the rest into the findings below, so each screen line is written
    // once.
    for (const ScreenLine& line : report.screens.lines)
      if (line.said) levelFit(j, line);
    j.endArray();
    j.endObject();
  }

  j.key("findings");
  j.beginArray();
  // Findings keep the report's order: those of the configuration lines with their numbers, then
  // the reach of the jumps, then the screens. Only the screens' findings can name a level.
  for (const LineVerdict& line : report.lines)
    for (const Finding& f : line.findings) finding(j, f, line.lineNumber, std::nullopt, false);
  if (report.jumpReach) finding(j, *report.jumpReach, 0, std::nullopt, false);
  for (const ScreenLine& line : report.screens.lines)
    if (!line.said) finding(j, line.finding, 0, line.level, line.andAbove);
  j.endArray();

  j.key("summary");
  j.beginObject();
  j.field("text", checkSummary(report));
  j.field("linesNeedingAttention", static_cast<int64_t>(report.linesNeedingAttention));
  j.field("levelsNotFitting", static_cast<int64_t>(report.screens.levelsNotFitting));
  j.field("hiddenKeys", static_cast<int64_t>(report.screens.hiddenKeys));
  j.field("notes", static_cast<int64_t>(report.notes));
  j.endObject();
  j.endObject();
  return j.text();
}

// The status is fixed here, since a check that failed has no report to take one from.
std::string checkFailureJson(const CheckFailure& failure) {
  JsonWriter j;
  j.beginObject();
  j.field("format", kFormat);
  j.field("status", int64_t{kStatusCheckUnreadable});
  j.key("error");
  j.beginObject();
  j.field("file", failure.file);
  j.field("cause", failure.cause);
  j.endObject();
  j.endObject();
  return j.text();
}

}  // namespace plexbar
