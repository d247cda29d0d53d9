#include "picture/rip_text.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace plexbar {
namespace {

struct Extent {
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
};

Extent extentOf(const std::vector<RipPolyline>& lines) {
  Extent e;
  for (const RipPolyline& line : lines)
    for (const auto& [x, y] : line) {
      e.x0 = std::min(e.x0, x), e.y0 = std::min(e.y0, y);
      e.x1 = std::max(e.x1, x), e.y1 = std::max(e.y1, y);
    }
  return e;
}

// A capital starts the metric's first number below the text position, and
// the cap and descender together fill the height up to its second number.
TEST(RipText, StrokedLettersTakeTheHeightOfTheFontMetrics) {
  struct Case {
    RipTextStyle style;
    int top;     // the first number of the metric
    int bottom;  // the second
  };
  const Case cases[] = {
      {{1, 4}, 10, 38},                       // triplex at its own size
      {{8, 1}, 8, 24},                        // complex, the header's default
      {{2, 4}, 3, 11},                        // small, the buttons' default
      {{10, 10}, 79, 267}, {{1, 0}, 10, 38},  // a size the table lacks draws at size 4
  };
  for (const Case& c : cases) {
    Extent h = extentOf(ripTextStrokes(c.style, 100, 50, "H"));
    Extent g = extentOf(ripTextStrokes(c.style, 100, 50, "g"));
    double cap = (c.bottom - c.top) * 21.0 / 28.0;
    EXPECT_DOUBLE_EQ(h.y0, 50 + c.top) << c.style.font << "/" << c.style.size;
    EXPECT_DOUBLE_EQ(h.y1, 50 + c.top + cap) << c.style.font << "/" << c.style.size;
    EXPECT_DOUBLE_EQ(g.y1, 50 + c.bottom) << c.style.font << "/" << c.style.size;
    EXPECT_GT(h.x0, 100) << c.style.font << "/" << c.style.size;
    EXPECT_LT(h.x1, 100 + ripTextWidth(c.style, "H")) << c.style.font << "/" << c.style.size;
    RipTextHeights heights = ripTextHeights(c.style, "Hg");
    EXPECT_EQ(heights.above, c.top);
    EXPECT_EQ(heights.main, static_cast<int>(cap));
    EXPECT_GT(heights.drop, 0);
    EXPECT_EQ(ripTextHeights(c.style, "H_").drop, 0);
  }
}

TEST(RipText, WidthsGrowWithTheTextAndTheSize) {
  const RipTextStyle small{2, 4}, large{2, 8};
  EXPECT_EQ(ripTextWidth(small, ""), 0);
  EXPECT_GT(ripTextWidth(small, "Read messages"), ripTextWidth(small, "Read"));
  EXPECT_GT(ripTextWidth(large, "Read"), ripTextWidth(small, "Read"));
  // The advance of a string is the sum of its letters', to the pixel.
  int sum = ripTextWidth(small, "Re") + ripTextWidth(small, "ad");
  EXPECT_LE(std::abs(ripTextWidth(small, "Read") - sum), 1);
  // The strokes of the second letter start after the first letter's advance.
  Extent a = extentOf(ripTextStrokes(small, 0, 0, "I"));
  Extent ab = extentOf(ripTextStrokes(small, 0, 0, "II"));
  EXPECT_GT(ab.x1, a.x1 + ripTextWidth(small, "I") - 1);
}

TEST(RipText, TheBitmapFontAndFontsTheTerminalLacks) {
  EXPECT_EQ(ripTextWidth({0, 1}, "Files"), 40);
  EXPECT_EQ(ripTextWidth({0, 3}, "Files"), 120);
  EXPECT_EQ(ripTextWidth({0, 0}, "Files"), 40);  // size 0 draws as 1
  RipTextHeights h = ripTextHeights({0, 2}, "gap");
  EXPECT_EQ(h.main, 16);
  EXPECT_EQ(h.drop, 2);
  EXPECT_EQ(h.above, 0);
  EXPECT_TRUE(ripTextStrokes({0, 1}, 0, 0, "Files").empty());
  // Font numbers past 10 draw nothing on the terminal.
  EXPECT_EQ(ripTextWidth({11, 4}, "Files"), 0);
  EXPECT_TRUE(ripTextStrokes({11, 4}, 0, 0, "Files").empty());
}

}  // namespace
}  // namespace plexbar
