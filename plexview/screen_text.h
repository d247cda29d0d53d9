#pragma once
#include <cstdint>
#include <string>

#include "config/colours.h"
#include "reader/screen.h"

namespace plexbar {

// The screen for a terminal, one line per row down to the last row in use
// (or the cursor's), trailing blanks left off. With `colours` each cell's
// attribute becomes ANSI colour codes (blink shown steady); with `utf8` the
// CP437 characters, control-range glyphs included, become UTF-8; otherwise
// they stay CP437 bytes and the control range shows as '.'.
std::string screenText(const Screen& screen, bool colours, bool utf8);

// "white on black", "yellow on light grey (blinking)".
std::string attributeName(uint8_t attribute);

}  // namespace plexbar
