#pragma once
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plexbar {

// A Hershey font as its .jhf file gives it: a record per glyph, the
// characters from the space on in order. A record is the glyph's number (5
// columns), its count of coordinate pairs (3 columns) and the pairs, which
// run on over further lines when they do not fit on one. Each coordinate is
// a letter, its distance from 'R'; the first pair is the glyph's left and
// right edge, " R" lifts the pen.
struct HersheyGlyph {
  int number = 0;
  int width = 0;  // from the left edge to the right one
  // Polylines: x from the left edge, y up from the baseline (9 below 'R').
  std::vector<std::vector<std::pair<int, int>>> strokes;
};

struct HersheyFont {
  std::array<HersheyGlyph, 256> glyphs;  // by character; none below the space
};

// Reads a .jhf file's bytes; false (*err says where and why) on a record that
// breaks the format.
bool readHersheyFont(std::string_view text, HersheyFont* font, std::string* err);

}  // namespace plexbar
