#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/levels.h"

namespace plexbar {

// Who is reading the display file: what the host's tests look at.
struct Caller {
  int level = Level::NORMAL;   // privilege level number
  std::string help = kNovice;  // NOVICE, REGULAR or EXPERT
  std::string keys;            // the key letters held (1-8, A-X)
};

enum class StepKind {
  TestedLine,    // a line behind tests, in the dispatch header or holding a jump
  Jump,          // a jump taken
  SectionStart,  // a section start byte passed
  NCode,         // passed over
  UnknownCode,   // a host code this reader does not know, passed over
  EndOfDisplay,
  AlternativeMenu,  // the host shows another menu instead
  EndOfFile,
};

struct RouteStep {
  StepKind kind = StepKind::TestedLine;
  uint32_t offset = 0;             // of the line, code or byte
  std::vector<std::string> tests;  // TestedLine: "key test R", "level test NORMAL", ...
  bool held = false;               // TestedLine: all its tests held
  std::optional<uint32_t> target;  // TestedLine: the line's jump; Jump: where it goes
  std::string text;                // AlternativeMenu: its name; UnknownCode, Jump: a remark
};

enum class DisplayEnd { EndOfDisplay, AlternativeMenu, RipEndOfScene };

struct Reading {
  std::vector<RouteStep> route;
  // The bytes that reach the caller's terminal, and where each came from.
  std::string received;
  std::vector<uint32_t> from;
  DisplayEnd end = DisplayEnd::EndOfDisplay;
  std::string alternativeMenu;
  std::optional<uint32_t> section;  // the last section start byte passed
  // Lines behind tests inside the sections, which the route does not list.
  int linesShown = 0;
  int linesSkipped = 0;
};

// Reads the display file from its first byte as the host does for this
// caller, following its tests and jumps. A jump loop, a jump outside the
// file, a code the file ends inside, a malformed test or a file that ends
// before its display does are refused: false, with `err` naming the byte
// where it happened ("byte 17: ...").
bool readDisplayFile(std::string_view file, const Caller& caller, Reading* reading,
                     std::string* err);

// The level a condition letter names, or nullopt.
std::optional<int> levelOfLetter(char letter);

}  // namespace plexbar
