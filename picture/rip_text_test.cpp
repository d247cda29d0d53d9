#include "picture/rip_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace plexbar {
namespace {

// Every test of the pictures draws with the fonts the repository carries.
class BundledFonts : public ::testing::Environment {
 public:
  void SetUp() override {
    nameRipFontFolder(std::string(PLEXBAR_SOURCE_DIR) + "/third_party/RIPtermJS/fonts");
    std::string err;
    ASSERT_TRUE(loadRipFonts(&err)) << err;
  }
};
const auto* const kBundledFonts = ::testing::AddGlobalTestEnvironment(new BundledFonts);

// The pixels of a text as rows of '#' and '.', over the box they fill.
std::vector<std::string> rowsOf(const std::vector<RipPixel>& pixels) {
  if (pixels.empty()) return {};
  int x0 = 640, y0 = 350, x1 = -1, y1 = -1;
  for (const auto& [x, y] : pixels)
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  std::vector<std::string> rows(static_cast<size_t>(y1 - y0 + 1),
                                std::string(static_cast<size_t>(x1 - x0 + 1), '.'));
  for (const auto& [x, y] : pixels)
    rows[static_cast<size_t>(y - y0)][static_cast<size_t>(x - x0)] = '#';
  return rows;
}

std::pair<int, int> cornerOf(const std::vector<RipPixel>& pixels) {
  int x0 = 640, y0 = 350;
  for (const auto& [x, y] : pixels) x0 = std::min(x0, x), y0 = std::min(y0, y);
  return {x0, y0};
}

// Letters as RIPterm 1.54 drew them (its screen, cut to the letters' box),
// with where the box starts from the text position.
TEST(RipText, LettersAsTheTerminalDrawsThem) {
  struct Case {
    RipTextStyle style;
    std::string text;
    int dx, dy;
    std::vector<std::string> rows;
  } cases[] = {
      // Triplex at 3/5: every coordinate and advance truncated.
      {{1, 1},
       "fgh",
       0,
       6,
       {"...####..........####........", "..##.##...........###........",
        ".###.##...........###........", ".###..............###........",
        "######....##..##..###.###....", ".###....###.#####.####..###..",
        ".###....##...##...###....##..", ".###....##...##...###....##..",
        ".###....##...##...###....##..", ".###....###.##....###....##..",
        ".###...#..###.....###....##..", ".###...#..........###....##..",
        "#####..########..#####.######", ".......#.#######.............",
        ".......#.......#.............", ".......##.....#..............",
        "........######..............."}},
      // The small font at its own size, the buttons' default.
      {{2, 4},
       "MNO",
       0,
       3,
       {"#...#.#...#..###.", "##.##.##..#.#...#", "#.#.#.##..#.#...#", "#...#.#.#.#.#...#",
        "#...#.#..##.#...#", "#...#.#..##.#...#", "#...#.#...#..###."}},
      // Bold at double size, a letter of code page 437's upper half (sigma).
      {{10, 2},
       "\xE4",
       0,
       14,
       {".##################.", "#..................#", "#..................#",
        "#..................#", "#...############...#", "#...#..........#...#",
        "#....#.........#####", ".#....##............", "..#.....#...........",
        "...#.....#..........", "....##....##........", "......#.....#.......",
        ".......#.....#......", "........#....#......", ".......#.....#......",
        "......#.....#.......", ".....#....##........", "...##....#..........",
        "..#.....#...........", ".#....##............", "#....#.........#####",
        "#...#..........#...#", "#...############...#", "#..................#",
        "#..................#", "#..................#", ".##################."}},
      // The 8x8 bitmap font, doubled: from the text position down.
      {{0, 2},
       "AB",
       0,
       0,
       {"....######......############..", "....######......############..",
        "..####..####....####......####", "..####..####....####......####",
        "####......####..####......####", "####......####..####......####",
        "####......####..############..", "####......####..############..",
        "##############..####......####", "##############..####......####",
        "####......####..####......####", "####......####..####......####",
        "####......####..############..", "####......####..############.."}},
  };
  for (const Case& c : cases) {
    const std::vector<RipPixel> pixels = ripTextPixels(c.style, 100, 50, c.text);
    EXPECT_EQ(rowsOf(pixels), c.rows) << c.style.font << "/" << c.style.size << " " << c.text;
    EXPECT_EQ(cornerOf(pixels), std::make_pair(100 + c.dx, 50 + c.dy))
        << c.style.font << "/" << c.style.size;
  }
}

TEST(RipText, WidthsAreBgisTextWidth) {
  // Triplex 'f' 'g' 'h' are 12, 17 and 21 units wide: at 3/5 the text's 50
  // units make 30 pixels, though each letter advances the pen by its own
  // width truncated, 7 + 10 + 12 (RIPterm centres labels by the 30).
  EXPECT_EQ(ripTextWidth({1, 1}, "f"), 7);
  EXPECT_EQ(ripTextWidth({1, 1}, "fgh"), 30);
  // The 'h' of "fgh" stands at 100 + 7 + 10.
  std::set<RipPixel> apart;
  for (const RipPixel& p : ripTextPixels({1, 1}, 100, 50, "fg")) apart.insert(p);
  for (const RipPixel& p : ripTextPixels({1, 1}, 117, 50, "h")) apart.insert(p);
  const std::vector<RipPixel> whole = ripTextPixels({1, 1}, 100, 50, "fgh");
  EXPECT_EQ(std::set<RipPixel>(whole.begin(), whole.end()), apart);
  EXPECT_EQ(ripTextWidth({1, 4}, "fgh"), 50);
  EXPECT_EQ(ripTextWidth({2, 4}, ""), 0);
  // The upper half of code page 437 counts: a label keeps its letters.
  EXPECT_EQ(ripTextWidth({2, 4}, "\x9B\xE4\xF5"), 17);  // 6 + 6 + 5 units at 1
  EXPECT_EQ(ripTextWidth({0, 3}, "Files"), 120);
  EXPECT_EQ(ripTextWidth({0, 0}, "Files"), 40);  // size 0 draws as 1
  // Font numbers past 10 draw nothing on the terminal.
  EXPECT_EQ(ripTextWidth({11, 4}, "Files"), 0);
  EXPECT_TRUE(ripTextPixels({11, 4}, 0, 0, "Files").empty());
}

TEST(RipText, HeightsForLayingLabelsOut) {
  // Triplex at its own size: capitals 10 pixels below the text position,
  // descenders down to 38 (the font metrics), 7 of them below the baseline.
  RipTextHeights h = ripTextHeights({1, 4}, "Hg");
  EXPECT_EQ(h.above, 10);
  EXPECT_EQ(h.main, 21);
  EXPECT_EQ(h.drop, 7);
  EXPECT_EQ(ripTextHeights({1, 4}, "H_").drop, 0);
  h = ripTextHeights({0, 2}, "gap");
  EXPECT_EQ(h.main, 16);
  EXPECT_EQ(h.drop, 2);
  EXPECT_EQ(h.above, 0);
}

// Letters off the screen cost nothing: a text of 16,000 letters at the
// largest size lights no more than the screen holds.
TEST(RipText, LettersOffTheScreenAreLeftOut) {
  const std::string many(16000, 'W');
  const std::vector<RipPixel> pixels = ripTextPixels({4, 10}, 0, 0, many);
  EXPECT_GT(pixels.size(), 1000u);
  std::set<RipPixel> unique(pixels.begin(), pixels.end());
  EXPECT_EQ(unique.size(), pixels.size());
  for (const auto& [x, y] : pixels) {
    EXPECT_TRUE(x >= 0 && x < 640 && y >= 0 && y < 350) << x << "," << y;
    if (!(x >= 0 && x < 640 && y >= 0 && y < 350)) break;
  }
  size_t strokes = ripTextStrokes({4, 10}, 0, 0, many).size();
  EXPECT_LT(strokes, ripTextStrokes({4, 10}, 0, 0, "WWWWWWWWWWWW").size() + 1);
  EXPECT_TRUE(ripTextPixels({1, 4}, 700, 10, "Files").empty());
  EXPECT_TRUE(ripTextPixels({1, 4}, 10, 400, "Files").empty());
  EXPECT_TRUE(ripTextPixels({0, 4}, 10, 400, many).empty());
  // A stroked letter that crosses the edge keeps the part on the screen; a
  // letter of the bitmap font is drawn whole or not at all.
  EXPECT_FALSE(ripTextPixels({1, 4}, 630, 10, "W").empty());
  EXPECT_TRUE(ripTextPixels({0, 2}, 630, 10, "W").empty());
  EXPECT_TRUE(ripTextPixels({0, 2}, 10, 340, "W").empty());
  EXPECT_EQ(rowsOf(ripTextPixels({0, 1}, 620, 10, "AAA")).front(), "..###.....###..");
}

}  // namespace
}  // namespace plexbar
