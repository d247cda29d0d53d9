#pragma once
#include <string>
#include <vector>

namespace plexbar {

// Display files put together by hand from known bytes, for the tests.

// Bytes from a list of byte values and strings.
std::string bytesOf(std::initializer_list<int> values);

// The NOVICE section of the worked example menu: title " MAIN ", four
// options visible at NORMAL only (Read messages, Files area, Goodbye, and
// Sysop chat behind key A), default colours.
std::string workedNoviceSection();

// A small section standing for a text section: its start byte, one line of
// text, the end-of-display code.
std::string stubSection(const std::string& text);

// A RIP section of header type 0 for NORMAL and SYSOP, in the shape the RIP
// renderer writes (prologue, header lines, button lines, end of scene).
std::string ripSection();

struct DispatchLayout {
  std::vector<std::pair<int, std::string>> alternativeMenus;  // level, name
  std::vector<int> regularLevels;
  std::vector<int> expertLevels;
  bool ripJump = true;  // false: the RIP-key jump is left at 00000
};

// A whole display file: the dispatch header with its jumps filled in, then
// the three text sections and the RIP section.
std::string displayFile(const DispatchLayout& layout, const std::string& novice,
                        const std::string& regular, const std::string& expert,
                        const std::string& rip);

}  // namespace plexbar
