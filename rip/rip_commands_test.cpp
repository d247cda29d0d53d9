#include "rip/rip_commands.h"

#include <gtest/gtest.h>

namespace plexbar {

TEST(MegaNum, WritesBase36InTheFieldWidth) {
  struct {
    uint16_t value;
    int width;
    const char* digits;
  } cases[] = {
      {0, 2, "00"},      {35, 2, "0Z"},     {36, 2, "10"},    {59, 2, "1N"},
      {619, 2, "H7"},    {1295, 2, "ZZ"},   {768, 4, "00LC"}, {1296, 4, "0100"},
      {3718, 4, "02VA"}, {3846, 4, "02YU"}, {0, 6, "000000"}, {65535, 4, "1EKF"},
  };
  for (auto c : cases) EXPECT_EQ(megaNum(c.value, c.width), c.digits) << c.value << "/" << c.width;
}

TEST(MegaNum, ValueTooLargeForTheFieldIsWrittenAsItsLargest) {
  // A tall menu's y coordinate must not grow into the next field.
  EXPECT_EQ(megaNum(1296, 2), "ZZ");
  EXPECT_EQ(megaNum(65535, 2), "ZZ");
  EXPECT_EQ(megaNum(65535, 6), "001EKF");
}

TEST(RipCommands, BuildersMatchTheirWorkedExamples) {
  struct {
    std::string built;
    std::string expected;
  } cases[] = {
      {ripFontStyle(0, 0, 1), "!|Y00000100"},
      {ripFontStyle(2, 0, 4), "!|Y02000400"},
      {ripWriteMode(0), "!|W00"},
      {ripLineStyle(0, 0, 1), "!|=00000001"},
      {ripColor(0), "!|c00"},
      {ripColor(15), "!|c0F"},
      {ripButtonStyle({.orientation = 2,
                       .flags = 768,
                       .bevelSize = 2,
                       .labelColor = 15,
                       .brightColor = 11,
                       .darkColor = 1,
                       .surfaceColor = 9,
                       .cornerColor = 7}),
       "!|1B"
       "00"
       "00"
       "02"
       "00LC"
       "02"
       "0F"
       "00"
       "0B"
       "01"
       "09"
       "00"
       "00"
       "00"
       "07"
       "000000"},
      {ripTextWindow(0, 0, 80, 25, 2, 0), "!|w0000280P20"},
      // A digit character past 9 is the next character of the code table.
      {ripTextWindow(0, 0, 80, 20, 10, 0), "!|w0000280K:0"},
      {ripTextXY(40, 95, "Vornkel Design"), "!|@142NVornkel Design"},
      {ripButton(20, 10, 619, 110, 59, 0, "", "", ""), "!|1U0K0AH7321N00<><>"},
      // Hot key R (82) and its one-character host command.
      {ripButton(30, 60, 167, 75, 'R', 0, "", "Read messages     ", "R"),
       "!|1U0U1O4N232A00<>Read messages     <>R"},
      {ripButton(30, 60, 100, 75, 'M', 0, "MAIL", "Mail", "M"), "!|1U0U1O2S232500MAIL<>Mail<>M"},
      // Only the low byte of the hot key and of the flags digit counts.
      {ripButton(0, 0, 0, 0, 0x152, 0x101, "", "", ""), "!|1U000000002A10<><>"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.built, c.expected);
}

TEST(RipCommands, FixedStrings) {
  EXPECT_EQ(kRipQueryText.size(), 54u);
  EXPECT_EQ(kRipQueryText, std::string("!|1\x1B"
                                       "0000((*Continue ? ::^m@_P_ress Enter to continue))"));
  EXPECT_EQ(kRipResetWindows, "!|*");
  EXPECT_EQ(kRipKillMouseFields, "!|1K");
  EXPECT_EQ(kRipEndOfScene, "!|#|#|#");
}

TEST(RipCommands, TextsAreEscaped) {
  // Unescaped, the bar would end the button and start a bogus command, and
  // a trailing backslash would continue the line.
  struct {
    std::string built;
    std::string expected;
  } cases[] = {
      {ripButton(0, 0, 0, 0, '|', 0, "", "| Help", "|"), "!|1U000000003G00<>\\| Help<>\\|"},
      {ripButton(0, 0, 0, 0, 'Q', 0, "", "Q&A | Help!", "Q"),
       "!|1U000000002900<>Q&A \\| Help\\!<>Q"},
      {ripButton(0, 0, 0, 0, '!', 0, "A\\B", "!Now\\", "!"),
       "!|1U000000000X00A\\\\B<>\\!Now\\\\<>\\!"},
      // Host codes in labels stay as they are.
      {ripButton(0, 0, 0, 0, 59, 1, "",
                 std::string("\x17\x0D"
                             "A",
                             3),
                 ""),
       std::string("!|1U000000001N10<>\x17\x0D"
                   "A<>")},
      {ripTextXY(0, 0, "a|b!c\\"), "!|@0000a\\|b\\!c\\\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.built, c.expected);
  EXPECT_EQ(escapeRipText(""), "");
  EXPECT_EQ(escapeRipText("plain <text>"), "plain <text>");
}

TEST(RipCommands, LongCommandsAreCutAt255Bytes) {
  // The 16 bytes before the icon, "<>" after it: a label starts at byte 18.
  std::string label(300, 'A');
  std::string button = ripButton(0, 0, 0, 0, 'A', 0, "", label, "A");
  EXPECT_EQ(button.size(), 255u);
  EXPECT_EQ(button.substr(18), std::string(237, 'A'));  // the host command is lost too

  // An escape pair that the cut would split loses its first half as well:
  // a lone backslash at the end of a line would continue it.
  std::string split = ripButton(0, 0, 0, 0, 'A', 0, "", std::string(236, 'A') + "|", "A");
  EXPECT_EQ(split.size(), 254u);
  EXPECT_EQ(split.back(), 'A');

  // A pair that ends at the cut stays whole.
  std::string whole = ripButton(0, 0, 0, 0, 'A', 0, "", std::string(235, 'A') + "\\", "A");
  EXPECT_EQ(whole.size(), 255u);
  EXPECT_EQ(whole.substr(251), "AA\\\\");

  std::string text = ripTextXY(0, 0, std::string(300, 'x'));
  EXPECT_EQ(text.size(), 255u);
}

}  // namespace plexbar
