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

TEST(IconImage, WhatTheTerminalRefusesAndWhatItReadsAsBlack) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case refused[] = {
      {"no size", std::string("\x08\x00\x01", 3)},
      {"one pixel wide", std::string("\x00\x00\x05\x00", 4) + std::string(24, '\0')},
      {"wider than the screen", std::string("\x80\x02\x05\x00", 4)},   // 641
      {"taller than the screen", std::string("\x05\x00\x5E\x01", 4)},  // 351
      {"a placeholder text", "RIPICON"},
  };
  for (const Case& c : refused) EXPECT_FALSE(decodeIcon(c.bytes)) << c.what;

  // Cut short after its first row: the second reads as black.
  std::string cut = nineByTwo().substr(0, 12);
  std::optional<IconImage> icon = decodeIcon(cut);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->at(0, 0), 15);
  EXPECT_EQ(icon->at(0, 1), 0);
}

TEST(IconImage, FileNameAsTheTerminalAsksForIt) {
  EXPECT_EQ(iconFileName("mail"), "MAIL.ICN");
  EXPECT_EQ(iconFileName("Write.icn"), "WRITE.ICN");
  EXPECT_EQ(iconFileName("door.hic"), "DOOR.HIC");
  EXPECT_EQ(iconFileName(""), "");
}

}  // namespace
}  // namespace plexbar
