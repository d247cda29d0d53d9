/*
 * Pins the exact bytes of the display codes, mostly as hex text, so that a change in any tested
 * builder or constant shows up as a byte difference.
 */
#include "text/display_codes.h"

#include <gtest/gtest.h>

#include "config/attribute_code.h"
#include "testsupport/display_bytes.h"

namespace plexbar {

TEST(DisplayCodes, LevelTestOnlyForLevelsWithALetter) {
  struct Case {
    int level;
    std::string expected;
  } cases[] = {
      {2, "10 51 4E 61 62 63"},
      {-2, "10 51 54 61 62 63"},
      {10, "10 51 53 61 62 63"},
      {9, ""},
      {11, ""},
      {-1, ""},
  };
  for (const Case& c : cases) {
    // The leading x shows that the code is appended, and that a level without a letter leaves the
    // file unchanged.
    std::string file = "x";
    writeLevelTest(file, c.level, "abc");
    EXPECT_EQ(hexOf(file), hexOf("x" + fromHex(c.expected))) << "level " << c.level;
  }
}

TEST(DisplayCodes, KeyTestNamesTheLettersAndEndsInABlank) {
  // 31 41 58 are the letters 1AX, between the three fixed bytes and the blank.
  EXPECT_EQ(hexOf(keyTestCode("1AX")), "17 6B 49 31 41 58 20");
}

TEST(DisplayCodes, RepeatCountIsTheLowByteAndZeroIsWritten) {
  // The count wraps at 256: 300 - 256 = 44, which is 2C, and 256 itself becomes 00.
  struct Case {
    char character;
    int count;
    std::string expected;
  } cases[] = {
      {' ', 55, "19 20 37"},
      {' ', 0, "19 20 00"},
      {' ', 256, "19 20 00"},
      {'\xC4', 300, "19 C4 2C"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(hexOf(repeatCode(c.character, c.count)), c.expected) << c.count;
}

TEST(DisplayCodes, JumpsHaveFiveDigits) {
  EXPECT_EQ(hexOf(jumpCode(987)), "0F 56 30 30 39 38 37");
  // V is no hex digit, so the escape in the literal ends after 0F.
  EXPECT_EQ(jumpCode(0), "\x0FV00000");
  EXPECT_EQ(jumpCode(kLargestJumpTarget), "\x0FV99999");

  std::string file = "ab\x0FV00000\r\nz";
  // The code starts at index 2, after "ab", so its digits start at 4; the line end and z must stay
  // where they were.
  patchJumpDigits(file, 4, 38);
  EXPECT_EQ(file, "ab\x0FV00038\r\nz");
}

TEST(DisplayCodes, HostCodes) {
  EXPECT_EQ(hexOf(helpTestCode('R')), "17 48 52");
  EXPECT_EQ(hexOf(helpTestCode('E')), "17 48 45");
  EXPECT_EQ(hexOf(alternativeMenuCode("TWIT")), "0F 53 54 57 49 54");
  EXPECT_EQ(hexOf(kEndOfDisplay), "0F 51");
  EXPECT_EQ(hexOf(kNCode), "0F 4E");
  EXPECT_EQ(hexOf(kCursorUp + kCursorRight + kClearToEndOfLine), "16 03 16 06 16 07");
}

TEST(DisplayCodes, FixedColoursAreSetAttributeCodes) {
  // The constants are spelled out as bytes, so they are compared with what setAttributeCode builds
  // for the same attribute.
  EXPECT_EQ(kShadowColor, setAttributeCode(0x08));
  EXPECT_EQ(kBlack, setAttributeCode(0x00));
  EXPECT_EQ(kInputColor, setAttributeCode(0x0F));
  EXPECT_EQ(hexOf(kLeftMargin), "16 01 10 80 19 20 08");
  EXPECT_EQ(kLeftMargin, setAttributeCode(0x00) + repeatCode(' ', 8));
}

}  // namespace plexbar
