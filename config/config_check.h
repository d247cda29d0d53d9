#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/config_report.h"

namespace plexbar {

enum class Concern {
  Note,       // looks odd, kept as written
  Attention,  // the line does not do what it says, or its value was changed
};

struct Finding {
  Concern concern = Concern::Attention;
  // Dropped, or matched beyond what was written: what a run's hint counts.
  // Values a run already warns about are not counted again.
  bool misread = false;
  std::string text;
  // What sort of finding it is, a word that stays when the text is
  // reworded: "unknown-keyword", "out-of-range" (plexbar(1) lists them all).
  std::string kind;
  std::string keyword;  // the keyword it concerns, "" for none
};

// One setting a line changed.
struct Setting {
  std::string keyword;
  std::string text;  // in words: "N header: yellow on blue"
  // A colour, as the caller sees it: a text attribute, or a RIP colour and
  // the element of the RIP screen that shows it. -1: no colour.
  int attribute = -1;
  int ripColour = -1;
  std::string element;       // where a RIP colour shows: "title bars"
  bool ripInverted = false;  // the caller sees 15 minus the number written
};

// What one line of the configuration did, in words.
struct LineVerdict {
  size_t lineNumber = 0;
  std::string text;
  std::vector<Setting> did;  // each setting changed
  std::vector<Finding> findings;
};

// The verdict of every line that is not a comment, empty or an ICONFILE
// line (the icon pass judges those), in file order.
std::vector<LineVerdict> judgeConfiguration(const ConfigReport& report);

// The verdict of one line, or none for a comment, an empty line or an
// ICONFILE line.
std::optional<LineVerdict> judgeLine(const LineReport& line);

// How many lines a run should point to --check for.
size_t misreadLines(const ConfigReport& report);
// Whether a run points to --check for this line.
bool misreadLine(const LineReport& line);

// The real keyword nearest to an unknown one, or "" when none is near.
std::string nearestKeyword(const std::string& token);

// A text attribute in words: "yellow on blue", with ", blinking" for the
// high background bit.
std::string attributeInWords(uint8_t attribute);

// The colour a caller's terminal shows for a RIP colour field (by
// RipColourField) that holds `stored`, as the renderer writes it.
int ripColourShown(int field, int stored);

// Where the caller sees a RIP colour field: "title bars".
std::string ripColourElement(int field);

}  // namespace plexbar
