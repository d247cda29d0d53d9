#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace plexbar {

// A BGI stroke font as its .CHR file holds it (the fonts of Borland's
// graphics library, which RIPscrip terminals draw fonts 1 to 10 with).
//
// The file opens with "PK\b\b", a description and 0x1A; then the offset of
// the font's header (16-bit, little-endian, as every number here), its
// four-letter name, the size of what follows the header and the format's
// version. The header: '+', the number of glyphs (16-bit), a byte unused, the
// first character, the offset of the strokes from the header (16-bit), a
// byte of scan flag, the height from the baseline up to the top of a capital,
// from the baseline to the baseline (0) and down to the bottom of a descender
// (signed bytes), five bytes unused. Then per glyph the offset of its strokes
// (16-bit), then per glyph its width (a byte). A glyph's strokes are pairs of
// bytes: in each the top bit is half of the pair's opcode and the other seven
// a signed coordinate, x then y (y up from the baseline). Opcode 11 draws a
// line to the point, 10 moves the pen there, 01 (a fill mark no stroke
// drawing uses) leaves it, 00 ends the glyph.

struct ChrStroke {
  bool draw = false;  // a line from the pen to the point; otherwise the pen moves there
  int x = 0;          // to the right of the glyph's origin
  int y = 0;          // up from the baseline
};

struct ChrGlyph {
  bool present = false;  // the font has a glyph for this character
  int width = 0;         // how far the pen advances after it
  std::vector<ChrStroke> strokes;
};

struct ChrFont {
  std::string name;                  // as the header gives it, e.g. "TRIP"
  int top = 0;                       // the baseline up to the top of a capital
  int descender = 0;                 // the baseline down to the bottom of a descender, negative
  std::array<ChrGlyph, 256> glyphs;  // by character
};

// Reads a .CHR file's bytes; false, saying where and why (*err), when they
// break the format.
bool readChrFont(std::string_view bytes, ChrFont* font, std::string* err);

}  // namespace plexbar
