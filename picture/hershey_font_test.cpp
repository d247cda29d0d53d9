#include "picture/hershey_font.h"

#include <gtest/gtest.h>

namespace plexbar {

using Stroke = std::vector<std::pair<int, int>>;

TEST(HersheyFont, ReadsGlyphsFromTheSpaceOn) {
  // The space; '!' as rowmans.jhf has it; '"' with its pairs run on over a
  // second line (the files wrap records at 72 columns), after CR LF.
  const std::string text =
      "  699  1JZ\r\n"
      "  714  9MWRFRT RRYQZR[SZRY\r\n"
      "  717  6JZNFNM R\r\n"
      "VFVM\r\n";
  HersheyFont font;
  std::string err;
  ASSERT_TRUE(readHersheyFont(text, &font, &err)) << err;
  EXPECT_EQ(font.glyphs[' '].number, 699);
  EXPECT_EQ(font.glyphs[' '].width, 16);
  EXPECT_TRUE(font.glyphs[' '].strokes.empty());
  // x from the left edge ('M'), y up from the baseline ('[' is 0, 'F' 21).
  EXPECT_EQ(font.glyphs['!'].number, 714);
  EXPECT_EQ(font.glyphs['!'].width, 10);
  EXPECT_EQ(font.glyphs['!'].strokes,
            (std::vector<Stroke>{{{5, 21}, {5, 7}}, {{5, 2}, {4, 1}, {5, 0}, {6, 1}, {5, 2}}}));
  EXPECT_EQ(font.glyphs['"'].strokes,
            (std::vector<Stroke>{{{4, 21}, {4, 14}}, {{12, 21}, {12, 14}}}));
  EXPECT_EQ(font.glyphs['#'].number, 0);
  EXPECT_EQ(font.glyphs[0].width, 0);
}

TEST(HersheyFont, RefusesBrokenRecords) {
  struct {
    const char* text;
    const char* err;
  } cases[] = {
      {"  699  1JZ\n  714  9MWRFRT RRYQZ\n",
       "line 2: the glyph's 9 coordinate pairs are not all there"},
      {"  699  1JZ\nglyph\n",
       "line 2: a record starts with the glyph's number and its count of pairs"},
      {"  699  0\n", "line 1: the glyph's 0 coordinate pairs are not all there"},
      {"  6x9  1JZ\n", "line 1: a record starts with the glyph's number and its count of pairs"},
  };
  for (auto c : cases) {
    HersheyFont font;
    std::string err;
    EXPECT_FALSE(readHersheyFont(c.text, &font, &err)) << c.text;
    EXPECT_EQ(err, c.err);
  }
}

}  // namespace plexbar
