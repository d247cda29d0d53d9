#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plexbar {

// Text as a RIPscrip terminal draws it. Font 0 is the PC's 8x8 character
// set, `size` times enlarged; fonts 1 to 10 are stroked fonts, drawn here with
// the nearest Hershey designs, scaled so that a font at a size takes the
// height the font metrics table gives it: its letters start `first` pixels
// below the text position and reach down to `second`.

struct RipTextStyle {
  int font = 0;
  int size = 1;
};

// Heights as the terminal lays labels out by them.
struct RipTextHeights {
  int main = 0;   // cap height, the top of the letters to the baseline
  int drop = 0;   // the descender, when the text has letters that reach below
  int above = 0;  // from the text position down to the top of the letters
};

// Reads the stroked fonts' files; false, naming the font that cannot be read,
// when one is missing. A stroked font that cannot be read measures and draws
// as nothing, so a picture is drawn only after this succeeded.
bool loadRipFonts(std::string* err);

int ripTextWidth(const RipTextStyle& style, std::string_view text);
RipTextHeights ripTextHeights(const RipTextStyle& style, std::string_view text);

// The strokes of a text in a stroked font whose position (as RIP_TEXT_XY
// gives it) is (x, y): polylines in pixel coordinates. Empty for font 0.
using RipPolyline = std::vector<std::pair<double, double>>;
std::vector<RipPolyline> ripTextStrokes(const RipTextStyle& style, int x, int y,
                                        std::string_view text);

// The scale of the 8x8 set for font 0 at a size.
int ripBitmapScale(const RipTextStyle& style);

}  // namespace plexbar
