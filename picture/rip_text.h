#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "picture/rip_fonts.h"

namespace plexbar {

// Text as a RIPscrip terminal draws it, with BGI's rules. Font 0 is the 8x8
// bitmap font, `size` times enlarged. Fonts 1 to 10 are the BGI stroke fonts
// (rip_fonts.h), scaled by the size: 3/5, 2/3, 3/4, 1, 4/3, 5/3, 2, 5/2, 3, 4
// for sizes 1 to 10, each coordinate and each advance scaled on its own and
// truncated; the baseline lies the font's height (top to descender, scaled)
// below the text position; each stroke is a one-pixel line drawn from its
// upper end (Bresenham). Without the .CHR files the Hershey fonts stand in,
// scaled so that a font at a size takes the height the font metrics table
// gives it: its letters start `first` pixels below the text position and
// reach down to `second`.

struct RipTextStyle {
  int font = 0;
  int size = 1;
};

// Heights as the terminal lays labels out by them.
struct RipTextHeights {
  int main = 0;       // cap height, the top of the letters to the baseline
  int drop = 0;       // the descender, when the text has letters that reach below
  int descender = 0;  // the font's descender, whether the text reaches it or not
  int above = 0;      // from the text position down to the top of the letters
  int baseline = 0;   // from the text position down to the baseline
};

// Every function here measures and draws with the fonts loaded: only after
// loadRipFonts (rip_fonts.h) succeeded.

// The width the terminal centres a text by: BGI's, the sum of the letters'
// widths scaled once (the letters are drawn each advanced by its own width
// scaled and truncated, so a text may be drawn a pixel or two narrower).
int ripTextWidth(const RipTextStyle& style, std::string_view text);
// How far a text moves the pen as it is drawn: each letter's width scaled
// and truncated on its own.
int ripTextAdvance(const RipTextStyle& style, std::string_view text);
RipTextHeights ripTextHeights(const RipTextStyle& style, std::string_view text);

// Whether the terminal takes a hot key for one that reaches below the
// baseline, and underlines it lower: by its code alone, in every font, not
// by the letter's shape. Of the lower half, Q g j p q y; of the upper half,
// all but 139, 168, 196, 212, 235, 251 and 254 (an irregular set, measured on
// the terminal: it seems to read them from memory beside its table). 255 is
// not underlined at all.
bool ripKeyDescends(unsigned char c);

// The strokes of a text in a stroked font whose position (as RIP_TEXT_XY
// gives it) is (x, y): polylines in pixel coordinates, of the letters that
// reach the screen. Empty for font 0.
using RipPolyline = std::vector<std::pair<double, double>>;
std::vector<RipPolyline> ripTextStrokes(const RipTextStyle& style, int x, int y,
                                        std::string_view text);

// The pixels the text lights on the 640 by 350 screen, each once.
using RipPixel = std::pair<int, int>;
std::vector<RipPixel> ripTextPixels(const RipTextStyle& style, int x, int y, std::string_view text);

// The scale of the 8x8 set for font 0 at a size.
int ripBitmapScale(const RipTextStyle& style);

}  // namespace plexbar
