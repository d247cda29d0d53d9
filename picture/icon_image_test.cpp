#include "picture/icon_image.h"

#include <gtest/gtest.h>

namespace plexbar {
namespace {

// A 9 by 2 icon: two bytes a plane row. Row 0: pixel 0 white (all four
// planes), pixel 1 light blue (planes of bits 3 and 0), pixel 8 brown
// (bits 2 and 1); row 1: pixel 0 red (bit 2), the rest black.
std::string nineByTwo() {
  std::string s = {8, 0, 1, 0};
  // row 0: planes of bit 3, 2, 1, 0
  s += {char(0xC0), 0x00, char(0x80), char(0x80), char(0x80), char(0x80), char(0xC0), 0x00};
  // row 1
  s += {0x00, 0x00, char(0x80), 0x00, 0x00, 0x00, 0x00, 0x00};
  return s;
}

TEST(IconImage, DecodesThePlanesOfEachRow) {
  std::optional<IconImage> icon = decodeIcon(nineByTwo());
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width, 9);
  EXPECT_EQ(icon->height, 2);
  EXPECT_EQ(icon->at(0, 0), 15);
  EXPECT_EQ(icon->at(1, 0), 9);
  EXPECT_EQ(icon->at(2, 0), 0);
  EXPECT_EQ(icon->at(8, 0), 6);
  EXPECT_EQ(icon->at(0, 1), 4);
  EXPECT_EQ(icon->at(8, 1), 0);
}

// A valid icon file holds the rows its sizes call for, within the screen;
// the original terminal, shown each of these, draws the valid ones as
// icons and the others as nothing (no more than a size), black where the
// file ends early, or lines across the screen (sizes beyond it).
TEST(IconImage, WhatIsAValidIconFile) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const std::string nine = nineByTwo();  // 4 + 2 rows of 4 planes of 2 bytes
  const Case valid[] = {
      {"its rows exactly", nine},
      {"bytes after its rows, left out", nine + "trailing"},
      {"one pixel", std::string("\x00\x00\x00\x00\x80\x80\x80\x80", 8)},
      {"the whole screen", std::string("\x7F\x02\x5D\x01", 4) + std::string(350 * 4 * 80, '\0')},
  };
  for (const Case& c : valid) EXPECT_TRUE(decodeIcon(c.bytes)) << c.what;
  std::optional<IconImage> trailing = decodeIcon(nine + "trailing");
  ASSERT_TRUE(trailing);
  EXPECT_EQ(trailing->width, 9);
  EXPECT_EQ(trailing->at(8, 0), 6);

  const Case refused[] = {
      {"empty", ""},
      {"no whole size", std::string("\x08\x00\x01", 3)},
      {"its sizes alone", std::string("\x1F\x00\x1F\x00", 4)},
      {"a byte short", nine.substr(0, nine.size() - 1)},
      {"a text file", "RIP icon file\r\n"},  // 18771 by 8273
      {"wider than the screen, rows and all",
       std::string("\x80\x02\x00\x00", 4) + std::string(4 * 81, '\0')},  // 641
      {"taller than the screen, rows and all",
       std::string("\x00\x00\x5E\x01", 4) + std::string(351 * 4, '\0')},  // 351
  };
  for (const Case& c : refused) EXPECT_FALSE(decodeIcon(c.bytes)) << c.what;
}

TEST(IconImage, FileNameAsTheTerminalAsksForIt) {
  EXPECT_EQ(iconFileName("mail"), "MAIL.ICN");
  EXPECT_EQ(iconFileName("Write.icn"), "WRITE.ICN");
  EXPECT_EQ(iconFileName("door.hic"), "DOOR.HIC");
  EXPECT_EQ(iconFileName(""), "");
}

}  // namespace
}  // namespace plexbar
