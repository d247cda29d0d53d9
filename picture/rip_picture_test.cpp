#include "picture/rip_picture.h"

#include <gtest/gtest.h>

#include <sstream>

#include "picture/png_for_tests.h"
#include "testsupport/source_files.h"

namespace plexbar {
namespace {

const uint32_t kEga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                           0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                           0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The PNG read back, each pixel as its EGA colour number (-1: none of them).
struct Picture {
  int width = 0, height = 0;
  std::vector<int> colours;
  int at(int x, int y) const { return colours[static_cast<size_t>(y * width + x)]; }
};

Picture pictureOfPng(const std::string& png) {
  Picture p;
  for (uint32_t rgb : decodedPng(png, &p.width, &p.height)) {
    int colour = -1;
    for (int c = 0; c < 16; ++c)
      if (kEga[c] == rgb) colour = c;
    p.colours.push_back(colour);
  }
  return p;
}

Picture pictureOf(const std::string& commands, const IconSource& icons = {}) {
  std::string png, err;
  EXPECT_TRUE(ripPng(ripScene(parseRip(commands, {}), icons), &png, &err)) << err;
  return pictureOfPng(png);
}

// The rows drawn, as ripPng reports them beside the picture, end where the
// picture's last row that is not all black does: a button high up, one at
// the very bottom, nothing at all.
TEST(RipPicture, RowsDrawnEndWithTheLastRowNotBlack) {
  const char* scenes[] = {
      "!|1B00000202YU020F000F050D00020E07000000\r\n!|1U0U3W4N4B2900<><>Q\r\n",
      "!|1B00000202YU020F000F050D00020E07000000\r\n!|1U009QHT9R0000<><>Q\r\n",
      "",
  };
  for (const char* commands : scenes) {
    std::string png, err;
    int rows = -1;
    ASSERT_TRUE(ripPng(ripScene(parseRip(commands, {}), {}), &png, &err, &rows)) << err;
    Picture p = pictureOfPng(png);
    int last = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (p.at(x, y) != 0) last = y + 1;
    EXPECT_EQ(rows, last) << commands;
  }
}

const char kOptionStyle[] = "!|1B00000202YU020F000F050D00020E07000000\r\n";

TEST(RipPicture, ButtonFaceBevelAndCornersPlainAndSelected) {
  struct Case {
    const char* flag;
    int face, top, bottom, corner;
  };
  const Case cases[] = {
      {"0", 13, 15, 5, 7}, {"1", 2, 0, 10, 8},  // selected: every colour inverted
  };
  for (const Case& c : cases) {
    Picture p = pictureOf(std::string(kOptionStyle) + "!|1U0U3W4N4B29" + c.flag + "0<><>Q\r\n");
    ASSERT_EQ(p.width, 640);
    ASSERT_EQ(p.height, 350);
    EXPECT_EQ(p.at(31, 141), c.face) << c.flag;
    EXPECT_EQ(p.at(166, 154), c.face) << c.flag;
    EXPECT_EQ(p.at(98, 138), c.top) << c.flag;
    EXPECT_EQ(p.at(28, 150), c.top) << c.flag;
    EXPECT_EQ(p.at(98, 156), c.bottom) << c.flag;
    EXPECT_EQ(p.at(168, 150), c.bottom) << c.flag;
    for (auto [x, y] :
         {std::pair{28, 138}, {29, 139}, {168, 138}, {28, 156}, {168, 156}, {167, 155}})
      EXPECT_EQ(p.at(x, y), c.corner) << c.flag << " " << x << "," << y;
    EXPECT_EQ(p.at(27, 150), 0) << c.flag;  // outside: the screen's black
    EXPECT_EQ(p.at(169, 150), 0) << c.flag;
  }
}

// A selected button whose dark colour is black (bevel 2, bright light green,
// face green, corners light green), as the header's panel and titles of a
// message menu: the band is shown white, so the original terminal draws its
// outer bottom row too (RIPtermJS leaves it to what lay beneath), whatever
// lies beneath; only a band shown black loses a row.
TEST(RipPicture, ASelectedButtonsBlackDarkBandIsShownWholeInWhite) {
  const std::string selected = "!|1B00000200LC020F000A000200000F0A000000!|1U0P2CH2321N10<><>\r\n";
  for (const char* beneath :
       {"!|1B00000200LC020F000F050D00000007000000!|1U0K0AH73M1N00<><>\r\n", ""}) {
    Picture p = pictureOf(beneath + selected);
    for (int x : {24, 319, 614})
      EXPECT_EQ(p.at(x, 111), 15) << beneath << " " << x;  // the band's black inverted
    EXPECT_EQ(p.at(23, 111), 5) << beneath;                // corners: light green inverted
    EXPECT_EQ(p.at(615, 111), 5) << beneath;
    EXPECT_EQ(p.at(24, 110), 5) << beneath;
    EXPECT_EQ(p.at(319, 110), 15) << beneath;
    EXPECT_EQ(p.at(615, 100), 15) << beneath;
    EXPECT_EQ(p.at(319, 82), 5) << beneath;    // the top band
    EXPECT_EQ(p.at(319, 109), 13) << beneath;  // the face
  }
}

// Screens the original RIPterm 1.54 drew from these streams
// (picture/testdata/README.md): plexview's picture is the same, pixel for
// pixel, but for the terminal's cursor block at the top left.
TEST(RipPicture, ScreensAsTheOriginalDrawsThem) {
  struct Case {
    const char* name;
    const char* shows;
  };
  const Case cases[] = {
      {"black_bands_on_cyan",
       "a band shown black leaves the top band's inner row and the bottom band's outer row "
       "undrawn, bevels 1 to 4, plain and selected"},
      {"black_bands_on_brown", "the same on another background"},
      {"corner_colour_0_on_cyan",
       "corner colour 0: the bevel is drawn, its seams black (white "
       "on a selected button)"},
      {"corner_colour_0_on_brown", "the same on another background"},
      {"swapped_corners_on_cyan",
       "corners given the wrong way round: put in order, the face "
       "filled; corners that meet: a bevel without a face"},
      {"swapped_corners_on_brown", "the same on another background"},
      {"icon_frames", "an icon alone (orientation 6) in bevels of 1 to 6 pixels, all outside it"},
      {"icon_frames_black_and_corner_0",
       "icons alone and an icon button, their bands black and their corners colour 0"},
      {"label_centring",
       "stroked labels centred in buttons of odd and even widths (the room left halved, "
       "rounded toward zero, a label wider than its button too); pressed-in titles of even and "
       "odd heights at the height of the same label not pressed in"},
      {"label_heights_tall",
       "an H in font 1 at sizes 1 to 10 centred in buttons 169 pixels high: half the room its "
       "letters leave, rounded toward zero, above the font's metrics"},
      {"label_heights_short",
       "the same in font 3 in buttons 15 pixels high, the letters taller than the button: the "
       "room they leave is less than none, and its half rounded toward zero"},
      {"label_heights_exceptions",
       "the fonts and sizes the original centres by metrics of its own (font 2 size 7, 5/6, "
       "6/5, 7/8, 9/6), in buttons 168 and 15 pixels high"},
      {"label_heights_bevels",
       "an H in font 2 at size 8 centred in buttons 9 to 18 pixels high with bevels of 1 to "
       "4: the room is measured on the face grown by the bevel less one a side, so a bevel of "
       "2 or more takes an odd room a little short of none a row higher"},
      {"label_heights_bevels_8x8",
       "an H in the 8x8 letters at sizes 1 and 2 centred in buttons from 5 rows short of "
       "seven of its rows to 4 over, with bevels of 1 to 4: the room is measured on the face "
       "grown by the whole bevel"},
      {"pressed_in_titles",
       "8x8 labels at sizes 1 and 3, raised and pressed in, in buttons 27, 50 and 20 pixels "
       "high: seven of the letters' rows centred, rounded toward zero, pressed in or not"},
      {"hot_key_underlines",
       "underlined hot keys with and without a descender in the 8x8 letters at sizes 1 and 2 "
       "and in fonts 1, 3 and 8: a line a pixel high below the letters' bottom by the metrics, "
       "lower by a descender, as long as the key is wide less one"},
      {"hot_key_underlines_font7",
       "the same under an H in font 7 at sizes 1 to 10, whose metrics put the line two rows "
       "below the letter, not three"},
      {"hot_key_descenders_8x8",
       "every byte from 32 to 255 as a one-letter label and its hot key in the 8x8 letters: "
       "the line lower under Q g j p q y and under the upper half but for 139, 168, 196, 212, "
       "235, 251 and 254, whatever the letter's shape; none under 255"},
      {"hot_key_descenders_stroked",
       "the lower half in fonts 7 and 1: the line lower under Q g j p q y alone, not under "
       "letters whose strokes reach below the baseline ( ) , / [ ] { } and font 7's f"},
      {"hot_key_descenders_upper_half",
       "the upper half in font 3: the same bytes as in the 8x8 letters take the line lower, "
       "whose strokes do not reach below the baseline"},
      {"hot_key_under_later_letters",
       "a highlighted hot key in font 5 whose last stroke meets the next letter: the label is "
       "drawn letter by letter, the letter after the key over it, off the screen's left edge "
       "or not"},
      {"hot_key_descenders_exceptions",
       "descending keys in the five fonts and sizes the original centres by metrics of its "
       "own: the line lower by the metrics' whole height, without their correction"},
      {"bevel_size_0",
       "bevel size 0: two pixels from one outside the face, over its edge, on icons alone, "
       "an icon button and plain buttons; an icon at the first corner given, before the second"},
      {"missing_icons",
       "missing icons' placeholders for names of narrow and wide letters and of 1 to 8 "
       "letters, at odd and even corners: the box as wide as the first line and 24 pixels, "
       "the second line centred under it, half the room rounded up"},
      {"missing_icons_named",
       "names in lower case and with an extension of their own: shown as given, \".ICN\" "
       "added only to a name without one"},
      {"missing_icons_at_edges",
       "placeholders reaching beyond the right and bottom edges: the bottom side's dashes "
       "counted from the screen's right edge, the left side's from the box's own bottom"},
  };
  const std::string icon = readSourceFile("picture/testdata/TEST.ICN");
  for (const Case& c : cases) {
    const std::string base = std::string("picture/testdata/") + c.name;
    Picture theirs = pictureOfPng(readSourceFile(base + ".png"));
    Picture ours = pictureOf(readSourceFile(base + ".rip"), [&](const std::string& name) {
      return name == "TEST.ICN" ? std::optional<std::string>(icon) : std::nullopt;
    });
    ASSERT_EQ(theirs.width, 640) << c.name;
    ASSERT_EQ(theirs.height, 350) << c.name;
    int differ = 0;
    std::string first;
    for (int y = 0; y < 350; ++y)
      for (int x = 0; x < 640; ++x)
        if (ours.at(x, y) != theirs.at(x, y) && (x >= 8 || y >= 8) && differ++ < 5)
          first += " (" + std::to_string(x) + "," + std::to_string(y) +
                   "): " + std::to_string(ours.at(x, y)) + " for " +
                   std::to_string(theirs.at(x, y));
    EXPECT_EQ(differ, 0) << c.name << ", " << c.shows << ":" << first;
  }
}

TEST(RipPicture, TheHotKeyInTheUnderlineColourAndUnderlined) {
  // Font 0: "Quit" from (82, 144); Q in yellow, the rest white.
  Picture p = pictureOf(std::string(kOptionStyle) + "!|1U0U3W4N4B2900<>Quit<>Q\r\n");
  EXPECT_EQ(p.at(83, 144), 14);  // the top of the Q
  EXPECT_EQ(p.at(87, 151), 14);  // its tail
  EXPECT_EQ(p.at(90, 146), 15);  // the u
  // The underline: seven pixels, a row lower under a key with a descender.
  for (int x = 82; x < 89; ++x) EXPECT_EQ(p.at(x, 154), 14) << x;
  EXPECT_EQ(p.at(89, 154), 13);
  EXPECT_EQ(p.at(92, 154), 13);  // no underline beneath the u

  // A hot key inside the label: its letter and underline where it stands.
  p = pictureOf(std::string(kOptionStyle) + "!|1U0U3W4N4B2X00<>Quit<>i\r\n");
  EXPECT_EQ(p.at(83, 144), 15);
  for (int x = 98; x < 105; ++x) EXPECT_EQ(p.at(x, 153), 14) << x;
  EXPECT_EQ(p.at(105, 153), 13);
}

// A missing icon: the original terminal's dotted light red box, 38 pixels
// high and as wide as its first line and 24 pixels, each side lit on the
// third and fourth pixel of every four from its start.
TEST(RipPicture, AMissingIconIsTheOriginalsPlaceholder) {
  Picture p = pictureOf(
      "!|1B00000602VA0001000F080700020D07000000\r\n!|1U0U284N2N2A00MAIL<>Read mail<>R\r\n",
      [](const std::string&) { return std::nullopt; });
  // (30,80)-(167,117): "Button Icon MAIL.ICN" is 113 pixels wide in its letters.
  for (int x : {32, 33, 36, 164, 165}) EXPECT_EQ(p.at(x, 80), 12) << x;
  for (int x : {30, 31, 34, 35, 166, 167}) EXPECT_EQ(p.at(x, 80), 0) << x;
  for (int x : {165, 164, 33}) EXPECT_EQ(p.at(x, 117), 12) << x;  // from the right
  for (int x : {167, 166, 30}) EXPECT_EQ(p.at(x, 117), 0) << x;
  for (int y : {82, 83, 115}) EXPECT_EQ(p.at(167, y), 12) << y;
  for (int y : {115, 114, 83}) EXPECT_EQ(p.at(30, y), 12) << y;  // from the bottom
  EXPECT_EQ(p.at(30, 81), 0);
  for (int y = 79; y <= 118; ++y) EXPECT_EQ(p.at(168, y), 0) << y;
}

TEST(RipPicture, StrokedLabelsAreDrawnInsideTheirButton) {
  Picture p =
      pictureOf(std::string(kOptionStyle) + "!|Y02000400!|1U0U3W4N4B2900<>Quit to main<>Q\r\n");
  int white = 0, yellow = 0;
  for (int y = 140; y <= 154; ++y)
    for (int x = 30; x <= 166; ++x) {
      white += p.at(x, y) == 15;
      yellow += p.at(x, y) == 14;
    }
  EXPECT_GT(white, 40);
  EXPECT_GT(yellow, 5);
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x) {
      bool lit = p.at(x, y) == 15 || p.at(x, y) == 14;
      EXPECT_TRUE(!lit || (x >= 28 && x <= 168 && y >= 138 && y <= 156)) << x << "," << y;
    }
}

// The SVG picture holds the PNG's pixels: a black screen, then one path of
// rectangles per colour.
TEST(RipPicture, TheSameScreenAsSvg) {
  const std::string commands = std::string(kOptionStyle) +
                               "!|Y02000400!|1U0U3W4N4B2900<>Quit to main<>Q\r\n"
                               "!|1U0U5A4N5P2910<>Selected<>S\r\n";
  std::string svg, err;
  ASSERT_TRUE(ripSvg(ripScene(parseRip(commands, {}), {}), &svg, &err)) << err;
  const std::string root =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640px\" height=\"350px\" "
      "viewBox=\"0 0 640 350\" shape-rendering=\"crispEdges\">\n"
      "<rect width=\"640\" height=\"350\" fill=\"#000000\"/>\n";
  ASSERT_NE(svg.find(root), std::string::npos) << svg.substr(0, 300);
  EXPECT_TRUE(svg.ends_with("</svg>\n"));

  std::vector<int> drawn(640 * 350, 0);
  for (size_t at = svg.find("<path fill=\"#"); at != std::string::npos;
       at = svg.find("<path fill=\"#", at + 1)) {
    const uint32_t rgb = static_cast<uint32_t>(std::stoul(svg.substr(at + 13, 6), nullptr, 16));
    int colour = -1;
    for (int c = 0; c < 16; ++c)
      if (kEga[c] == rgb) colour = c;
    ASSERT_GE(colour, 0) << svg.substr(at, 40);
    const size_t d = svg.find("d=\"", at) + 3, end = svg.find('"', d);
    std::istringstream rects(svg.substr(d, end - d));
    char m, h, v, h2, z;
    int x, y, w, height, back;
    while (rects >> m >> x >> y >> h >> w >> v >> height >> h2 >> back >> z) {
      ASSERT_TRUE(m == 'M' && h == 'h' && v == 'v' && h2 == 'h' && back == -w && z == 'z');
      for (int row = y; row < y + height; ++row)
        for (int col = x; col < x + w; ++col) drawn[static_cast<size_t>(row * 640 + col)] = colour;
    }
  }
  Picture png = pictureOf(commands);
  int differ = 0, lit = 0;
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x) {
      differ += drawn[static_cast<size_t>(y * 640 + x)] != png.at(x, y);
      lit += png.at(x, y) != 0;
    }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(lit, 4000);  // most of the two buttons
}

}  // namespace
}  // namespace plexbar
