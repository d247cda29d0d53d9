/*
 * Pins the values the program starts from: how an attribute byte is encoded, what Settings and the
 * output switches hold after a reading that finds no configuration file, and a few entries of the
 * font table. The defaults test runs the real reader against a fake file system with nothing put
 * in it, so it covers the member initialisers and the reader's fallback together. Expected codes
 * are spelled out as bytes rather than built with the functions under test.
 */
#include "config/settings.h"

#include <gtest/gtest.h>

#include "config/config_reader.h"
#include "testsupport/fake_console.h"
#include "testsupport/fake_file_system.h"

namespace plexbar {

namespace {

// Takes ints because values above 0x7F would be a narrowing error in a braced list of plain signed
// chars. Appending one at a time also keeps a zero byte, which would end a C string.
std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

}  // namespace

// Attributes below 0x20 take two bytes, 0x10 and then the attribute plus 0x80, so 0x0F becomes
// 0x10 0x8F. From 0x20 up the byte stands for itself, and 0x1F and 0x20 check both sides of that
// border.
TEST(AttributeCode, BelowAndFromTheBlank) {
  struct Case {
    int attr;
    std::string code;
  } cases[] = {
      {0x00, bytes({0x10, 0x80})}, {0x0F, bytes({0x10, 0x8F})}, {0x1F, bytes({0x10, 0x9F})},
      {0x20, bytes({0x20})},       {0x7E, bytes({0x7E})},       {0xFF, bytes({0xFF})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(attributeCode(static_cast<uint8_t>(c.attr)), c.code) << c.attr;
    EXPECT_EQ(setAttributeCode(static_cast<uint8_t>(c.attr)), bytes({0x16, 0x01}) + c.code)
        << c.attr;
  }
}

TEST(Settings, DefaultsWithoutAConfigurationFile) {
  FakeFileSystem fs;
  std::string out;
  FakeConsole console{&out};
  Settings s;
  s.groupBackground.fill(0);  // zero at start; the reader gives the start value
  OutputSwitches switches;
  readConfiguration(fs, console, s, switches);
  EXPECT_EQ(out, "plexbars.cfg file not found\nusing default values\n");

  for (int g = 0; g < kColorGroups; ++g) {
    const ColorGroup& c = s.colorGroups[g];
    EXPECT_EQ(c.OPTBACK, bytes({0x16, 0x01, 0x7E})) << g;
    EXPECT_EQ(c.LBACK, bytes({0x16, 0x01, 0x70})) << g;
    EXPECT_EQ(c.HEADER, bytes({0x16, 0x01, 0x7E})) << g;
    EXPECT_EQ(c.HIGHSHADOW, bytes({0x16, 0x01, 0x7F})) << g;
    EXPECT_EQ(c.LOWSHADOW, bytes({0x16, 0x01, 0x70})) << g;
    EXPECT_EQ(c.BODY, bytes({0x16, 0x01, 0x70})) << g;
    EXPECT_EQ(c.HIGHSHADOWFG, bytes({0x16, 0x01, 0x10, 0x8F})) << g;
    // Settings itself starts these at 0x70, so without the zero fill above this would pass even if
    // the reader never wrote them.
    EXPECT_EQ(s.groupBackground[g], 0x70) << g;
  }
  const ColorGroup& current = s.currentColors;
  EXPECT_EQ(current.OPTBACK, bytes({0x16, 0x01, 0x7E}));
  EXPECT_EQ(current.HEADER, bytes({0x16, 0x01, 0x70}));  // not the groups' 0x7E
  EXPECT_EQ(current.HIGHSHADOW, bytes({0x16, 0x01, 0x7F}));
  EXPECT_EQ(current.LOWSHADOW, bytes({0x16, 0x01, 0x70}));
  EXPECT_EQ(current.LBACK, bytes({0x16, 0x01, 0x70}));
  EXPECT_EQ(current.BODY, bytes({0x16, 0x01, 0x70}));
  EXPECT_EQ(current.HIGHSHADOWFG, bytes({0x16, 0x01, 0x10, 0x8F}));

  // BUTTONTEXT … HEADERCOLOR, per group N M F C CH
  const int rip[5][12] = {
      {7, 1, 11, 9, 4, 14, 6, 9, 11, 1, 0, 12}, {15, 5, 15, 13, 0, 10, 2, 13, 15, 5, 0, 10},
      {7, 1, 11, 9, 4, 14, 6, 9, 11, 1, 0, 11}, {7, 1, 11, 9, 4, 14, 6, 9, 11, 1, 0, 9},
      {7, 1, 11, 9, 4, 14, 6, 9, 11, 1, 0, 7},
  };
  for (int g = 0; g < kColorGroups; ++g) {
    const RipColorGroup& r = s.ripColorGroups[g];
    // Listed in the same order as the columns of the expected table, since the two are compared by
    // index. Widening to int makes a failure print numbers instead of characters.
    int held[12] = {r.BUTTONTEXT,       r.BUTTONSHADOW,  r.BUTTONINVSHADOW, r.BUTTONCOL,
                    r.INVSHADOW,        r.NORMALSHADOW,  r.BACKGROUND,      r.MENUFORE,
                    r.MENUNORMALSHADOW, r.MENUINVSHADOW, r.HEADERTEXT,      r.HEADERCOLOR};
    for (int f = 0; f < 12; ++f) EXPECT_EQ(held[f], rip[g][f]) << "group " << g << " field " << f;
  }

  EXPECT_EQ(s.DELIM1, "\xB3");
  EXPECT_EQ(s.DELIM2, "\xC4");
  EXPECT_EQ(s.CORNER1, "\xBF");
  EXPECT_EQ(s.CORNER2, "\xDA");
  EXPECT_EQ(s.CORNER3, "\xD9");
  EXPECT_EQ(s.CORNER4, "\xC0");
  EXPECT_EQ(s.symbol, "\xFE");
  EXPECT_EQ(s.timeField, bytes({0x06, 0x14}));
  EXPECT_EQ(s.RIPKEY, "R");
  EXPECT_EQ(s.RIP_HEADERFONT, 8);
  EXPECT_EQ(s.RIP_HEADFONTSIZE, 1);
  EXPECT_EQ(s.RIP_BUTTONFONT, 2);
  EXPECT_EQ(s.RIP_BUTTFONTSIZE, 4);
  EXPECT_EQ(s.RIP_BUTTONSPERLINE, 4);
  EXPECT_EQ(s.RIP_ICONSPERLINE, 8);

  // Walks every slot from -2 to 11, including -1 and 9, which name no level but still have
  // defaults.
  for (int level = kLowestLevel; level <= kHighestLevel; ++level) {
    EXPECT_EQ(s.helpLevel[levelSlot(level)], "NOVICE") << level;
    EXPECT_EQ(s.hasMenu[levelSlot(level)], level == Level::HIDDEN ? 0 : 1) << level;
    EXPECT_EQ(s.noMenuName[levelSlot(level)], "") << level;
  }
  EXPECT_TRUE(switches.DO_ANSI);
  EXPECT_TRUE(switches.DO_RIP);
}

TEST(Settings, FontMetricsCorners) {
  struct Case {
    int size, font, first, second;
  } cases[] = {
      {1, 0, 0, 7},     {1, 10, 11, 39},  {8, 1, 25, 94},  {10, 0, 0, 79},
      {10, 3, 74, 186}, {10, 4, 44, 156}, {9, 3, 33, 117}, {10, 10, 79, 267},
  };
  for (const Case& c : cases) {
    // Sizes count from 1 and fonts from 0, so the case {8, 1, 25, 94} reads fontMetrics[7][1].
    const FontMetric& m = fontMetrics[c.size - 1][c.font];
    EXPECT_EQ(m.first, c.first) << c.size << "/" << c.font;
    EXPECT_EQ(m.second, c.second) << c.size << "/" << c.font;
  }
}

}  // namespace plexbar
