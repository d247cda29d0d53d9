#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plexbar {

// What the reader did for one keyword a line satisfied.
struct KeywordEffect {
  size_t keyword = 0;   // index in kKeywords
  bool applied = true;  // false: the value was refused and nothing changed
  // What the setting holds now: an attribute byte (for BACKGROUND and
  // FOREGROUND the group's panel), a character, a RIP colour as written,
  // a count, a font number or size. Unused for the other kinds.
  int64_t stored = 0;
  std::string word;  // the help level or the no-menu name stored
};

// One line of the configuration file as the reader took it.
struct LineReport {
  size_t lineNumber = 0;  // from 1
  std::string text;       // as read (at most 255 bytes)
  std::string keyword;    // the keyword token, upper case
  std::string value;      // the value token, as written
  bool hasBlank = false;  // false: the whole line was its own keyword and value
  bool numberValid = false;
  int32_t number = 0;
  std::vector<KeywordEffect> effects;  // in the order the tests acted
  std::vector<std::string> warnings;   // the warnings, without the prefix
  // What a run prints for the line, in order: lines on standard output,
  // warnings (`error`) on standard error.
  struct Printed {
    bool error = false;
    std::string text;
  };
  std::vector<Printed> printed;
};

// Everything a reading did, line by line (comments and empty lines too).
// A run has no use for it beyond the hint it prints; the check explains it.
struct ConfigReport {
  std::vector<LineReport> lines;
};

}  // namespace plexbar
