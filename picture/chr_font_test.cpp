#include "picture/chr_font.h"

#include <gtest/gtest.h>

namespace plexbar {
namespace {

// A font of two glyphs, 'A' and 'B', laid out as Borland's files are.
std::string twoGlyphFont() {
  std::string b =
      "PK\x08\x08"
      "BGI Stroked Font V1.1\r\n\x1A";
  const size_t header = 0x30;
  b += std::string{char(header), 0} + "TEST" + std::string{0, 0, 1, 0};
  b.resize(header, '\0');
  // '+', 2 glyphs, unused, first 'A', strokes at 16 + 4 + 2, scan flag,
  // top 7, baseline 0, descender -2, five bytes unused.
  b += std::string{'+', 2, 0, 0, 'A', 22, 0, 0, 7, 0, char(-2), 0, 0, 0, 0, 0};
  b += std::string{0, 0, 10, 0};  // the glyphs' stroke offsets
  b += std::string{5, 9};         // their widths
  // 'A': move to (0, 0), draw to (2, 7); a fill mark; draw to (4, -2) (y is
  // 0x7E, -2 in seven bits); end.
  b += std::string{char(0x80), 0, char(0x82), char(0x87), 0, char(0x80)};
  b += std::string{char(0x84), char(0xFE), 0, 0};
  // 'B': a draw from the origin to (-1, 3); end.
  b += std::string{char(0xFF), char(0x83), 0, 0};
  return b;
}

TEST(ChrFont, ReadsGlyphsWidthsAndHeights) {
  ChrFont font;
  std::string err;
  ASSERT_TRUE(readChrFont(twoGlyphFont(), &font, &err)) << err;
  EXPECT_EQ(font.name, "TEST");
  EXPECT_EQ(font.top, 7);
  EXPECT_EQ(font.descender, -2);
  const ChrGlyph& a = font.glyphs['A'];
  EXPECT_TRUE(a.present);
  EXPECT_EQ(a.width, 5);
  ASSERT_EQ(a.strokes.size(), 3u);
  EXPECT_FALSE(a.strokes[0].draw);
  EXPECT_TRUE(a.strokes[1].draw);
  EXPECT_EQ(a.strokes[1].x, 2);
  EXPECT_EQ(a.strokes[1].y, 7);
  EXPECT_EQ(a.strokes[2].x, 4);
  EXPECT_EQ(a.strokes[2].y, -2);
  const ChrGlyph& b = font.glyphs['B'];
  EXPECT_EQ(b.width, 9);
  ASSERT_EQ(b.strokes.size(), 1u);
  EXPECT_EQ(b.strokes[0].x, -1);
  EXPECT_EQ(b.strokes[0].y, 3);
  EXPECT_FALSE(font.glyphs['C'].present);
  EXPECT_FALSE(font.glyphs['@'].present);
}

TEST(ChrFont, RefusesWhatBreaksTheFormat) {
  const std::string good = twoGlyphFont();
  struct Case {
    std::string bytes;
    const char* err;
  } cases[] = {
      {"BGI", "not a BGI stroke font: it does not start with \"PK\\b\\b\""},
      {good.substr(0, 20), "the description has no end (0x1A) before the end of the file"},
      {good.substr(0, 0x31), "no font header ('+') at byte 48"},
      {good.substr(0, 0x44), "the file ends inside the table of its 2 glyphs"},
      {good.substr(0, good.size() - 2), "the strokes of character 66 run past the end of the file"},
  };
  std::string first = good;
  first[0x34] = char(255);  // 2 glyphs from 255 would end past it
  for (const Case& c : cases) {
    ChrFont font;
    std::string err;
    EXPECT_FALSE(readChrFont(c.bytes, &font, &err)) << c.err;
    EXPECT_EQ(err, c.err);
  }
  ChrFont font;
  std::string err;
  EXPECT_FALSE(readChrFont(first, &font, &err));
  EXPECT_EQ(err, "2 glyphs from character 255 run past character 255");
}

// Borland's fonts as RIPscrip terminals carry them.
TEST(ChrFont, ReadsTheBundledFonts) {
  struct Case {
    const char* file;
    int glyphs, first, top, descender;
  } cases[] = {{"TRIP.CHR", 223, 32, 24, -7},
               {"LITT.CHR", 223, 32, 7, -2},
               {"SANS.CHR", 254, 1, 25, -7},
               {"BOLD.CHR", 224, 32, 53, -7},
               {"EURO.CHR", 223, 32, 45, -10}};
  for (const Case& c : cases) {
    std::string path = std::string(PLEXBAR_SOURCE_DIR) + "/third_party/RIPtermJS/fonts/" + c.file;
    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr) << path;
    std::string bytes(1 << 16, '\0');
    bytes.resize(fread(bytes.data(), 1, bytes.size(), f));
    fclose(f);
    ChrFont font;
    std::string err;
    ASSERT_TRUE(readChrFont(bytes, &font, &err)) << c.file << ": " << err;
    int glyphs = 0, first = -1;
    for (int i = 0; i < 256; ++i)
      if (font.glyphs[static_cast<size_t>(i)].present) {
        ++glyphs;
        if (first < 0) first = i;
      }
    EXPECT_EQ(glyphs, c.glyphs) << c.file;
    EXPECT_EQ(first, c.first) << c.file;
    EXPECT_EQ(font.top, c.top) << c.file;
    EXPECT_EQ(font.descender, c.descender) << c.file;
  }
}

}  // namespace
}  // namespace plexbar
