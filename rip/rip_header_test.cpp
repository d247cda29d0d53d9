#include "rip/rip_header.h"

#include <gtest/gtest.h>

#include <vector>

#include "rip/rip_commands.h"

namespace plexbar {

namespace {

const std::string kTwit("\x10QT", 3);
const std::string kTitle = " Main Menu";
const std::string kFrameStyleN = "!|1B00000200LC020F040E040600000F0E000000";
const std::string kClosingStyle = "!|1B00000202YU0207000B010900020E07000000";

std::string header(const Settings& settings, uint16_t type, int64_t Y, RipDrawState& state) {
  std::string display;
  drawHeader(display, state, settings, type, kTwit, Y, ripColorsFor(settings, type).HEADERCOLOR,
             kTitle);
  return display;
}

}  // namespace

TEST(RipHeader, DefaultHeaderTypeZero) {
  Settings settings;
  RipDrawState state;
  // One row of buttons, no icons: Y = 60; header font 8 size 1 gives T = 32.
  std::string line = header(settings, 0, 60, state);
  // A command after a text on the same line starts with '|' alone.
  EXPECT_EQ(line, kTwit + "!|1U0K0AH7321N00<><>" + "|1B00000200LC020F040E040600000F0E000000" +
                      "!|1U0P1GH22I1N10<><>" + "|Y02000200!|c00!|@142NVornkel Design" +
                      "|1B00000200LC0200040E040C0000000E000000" + "!|Y08000100" +
                      "!|1U1Y0FH2161N10<> Main Menu<>" +
                      "|1B00000202YU0207000B010900020E07000000\r\n");
  EXPECT_EQ(state.lastStyle, kClosingStyle);
  EXPECT_FALSE(state.coordinatesLimited);

  // The next level's header repeats both styles: the closing style stands
  // between them.
  EXPECT_EQ(header(settings, 0, 60, state), line);
}

TEST(RipHeader, ItemsOfEveryHeaderType) {
  Settings settings;
  const std::string messageArea(
      "\x17\x0D"
      "A \x17\x0D"
      "N",
      7);
  const std::string messageCount(
      "MSG: \x17\x0D"
      "L/\x17\x0D"
      "#",
      12);
  const std::string fileArea(
      "\x17\x06"
      "A \x17\x06"
      "N",
      7);
  struct Box {
    uint16_t x0, y0, x1, y1;
  };
  struct {
    uint16_t type;
    Box frame, panel;
    uint16_t creditY;
    std::string titles;
    std::string textWindow;
    const char* frameStyle;  // the group's colours; the title's surface is its HEADERCOLOR
    const char* titleStyle;
  } cases[] = {
      // Y = 60, T = 32.
      {0,
       {20, 10, 619, 110},
       {25, 52, 614, 90},
       95,
       ripButton(70, 15, 614, 42, 59, 1, "", kTitle, ""),
       "",
       "!|1B00000200LC020F040E040600000F0E000000",
       "!|1B00000200LC0200040E040C0000000E000000"},
      {1,
       {20, 10, 619, 130},
       {25, 84, 614, 110},
       115,
       ripButton(70, 15, 614, 42, 59, 1, "", messageArea, "") +
           ripButton(70, 47, 269, 74, 59, 1, "", messageCount, "").substr(1),
       "",
       "!|1B00000200LC020F000A000200000F0A000000",
       "!|1B00000200LC0200000A000A0000000A000000"},
      {2,
       {20, 90, 619, 190},
       {25, 132, 614, 170},
       175,
       ripButton(70, 95, 614, 122, 59, 1, " ", fileArea, ""),
       "",
       "!|1B00000200LC020F040E040600000F0E000000",
       "!|1B00000200LC0200040E040B0000000E000000"},
      {3,
       {20, 110, 619, 210},
       {25, 152, 614, 190},
       195,
       ripButton(40, 120, 589, 142, 59, 1, "", kTitle, ""),
       ripTextWindow(0, 0, 80, 25, 2, 0),
       "!|1B00000200LC020F040E040600000F0E000000",
       "!|1B00000200LC0200040E04090000000E000000"},
      {4,
       {20, 160, 619, 260},
       {25, 200, 614, 252},
       245,
       ripButton(40, 165, 589, 192, 59, 1, "", kTitle, ""),
       ripTextWindow(0, 0, 80, 20, 2, 0),
       "!|1B00000200LC020F040E040600000F0E000000",
       "!|1B00000200LC0200040E04070000000E000000"},
  };
  for (const auto& c : cases) {
    // Each style, the credit's font and the text window follow a text: they
    // start with '|' alone, and so does the closing style after a title.
    std::string expected =
        kTwit + ripButton(c.frame.x0, c.frame.y0, c.frame.x1, c.frame.y1, 59, 0, "", "", "") +
        (c.frameStyle + 1) +
        ripButton(c.panel.x0, c.panel.y0, c.panel.x1, c.panel.y1, 59, 1, "", "", "") +
        "|Y02000200!|c00" + ripTextXY(40, c.creditY, "Vornkel Design") + (c.titleStyle + 1) +
        "!|Y08000100" + c.titles + c.textWindow.substr(c.textWindow.empty() ? 0 : 1) +
        (c.textWindow.empty() ? kClosingStyle.substr(1) : kClosingStyle) + "\r\n";
    RipDrawState state;
    EXPECT_EQ(header(settings, c.type, 60, state), expected) << "type " << c.type;
  }
}

TEST(RipHeader, HostCodeLabelsTakeThePlaceOfTheTitle) {
  Settings settings;
  for (uint16_t type : {1, 2}) {
    RipDrawState state;
    EXPECT_EQ(header(settings, type, 60, state).find("Main Menu"), std::string::npos) << type;
  }
}

TEST(RipHeader, TypeOutsideTheTableWritesOnlyTheClosingStyle) {
  Settings settings;
  for (uint16_t type : {5, 7, 65535}) {
    RipDrawState state;
    EXPECT_EQ(header(settings, type, 60, state), kTwit + kClosingStyle + "\r\n") << type;
    EXPECT_EQ(state.lastStyle, kClosingStyle);
  }
}

TEST(RipHeader, ClosingStyleUsesGroupN) {
  Settings settings;
  settings.ripColorGroups[Group::N].BUTTONTEXT = 3;
  settings.ripColorGroups[Group::M].BUTTONTEXT = 12;
  RipDrawState state;
  std::string line = header(settings, 1, 60, state);
  EXPECT_EQ(state.lastStyle, "!|1B00000202YU0203000B010900020E07000000");
  EXPECT_EQ(line.substr(line.size() - 1 - state.lastStyle.size()),
            state.lastStyle.substr(1) + "\r\n");
}

TEST(RipHeader, FrameStyleFollowsTheCompareRule) {
  Settings settings;
  RipDrawState state;
  state.lastStyle = kFrameStyleN;
  std::string line = header(settings, 0, 60, state);
  EXPECT_EQ(line.find(kFrameStyleN), std::string::npos);
  EXPECT_EQ(line.substr(0, 23), kTwit + "!|1U0K0AH7321N00<><>");
  EXPECT_EQ(line.substr(23, 19), "|1U0P1GH22I1N10<><>");  // the panel directly after the frame
}

TEST(RipHeader, TextHeightComesFromTheHeaderFontMetrics) {
  struct {
    int font, size, height;
  } cases[] = {
      {8, 1, 32},  // 8 + 24
      {0, 1, 7},
      {10, 10, 346},
      {3, 10, 260},  // 74 + 186: fonts 3 and 4 part only at size 10
      {4, 10, 200},
      {4, 9, 150},
      // Out of the table: the nearest entry.
      {11, 1, 50},
      {200, 10, 346},
      {8, 0, 32},
      {8, 11, 221},
  };
  for (auto c : cases) {
    Settings settings;
    settings.RIP_HEADERFONT = static_cast<uint8_t>(c.font);
    settings.RIP_HEADFONTSIZE = static_cast<uint8_t>(c.size);
    EXPECT_EQ(headerTextHeight(settings), c.height) << c.font << "/" << c.size;
  }

  // The header places its panel and title by T, and writes the font as set.
  Settings settings;
  settings.RIP_HEADERFONT = 3;
  settings.RIP_HEADFONTSIZE = 10;
  RipDrawState state;
  std::string line = header(settings, 0, 60, state);
  EXPECT_NE(line.find(ripButton(25, 280, 614, 90, 59, 1, "", "", "")), std::string::npos);
  EXPECT_NE(line.find("!|Y03000A00" + ripButton(70, 15, 614, 270, 59, 1, "", kTitle, "")),
            std::string::npos);
}

TEST(RipHeader, TallMenuLimitsItsCoordinates) {
  Settings settings;
  RipDrawState state;
  std::string line = header(settings, 0, 1240, state);  // frame bottom 1290, credit 1275: still fit
  EXPECT_FALSE(state.coordinatesLimited);
  line = header(settings, 4, 1240, state);  // frame bottom 1440
  EXPECT_TRUE(state.coordinatesLimited);
  EXPECT_EQ(line.substr(3, 20), "!|1U0K4GH7ZZ1N00<><>");
}

TEST(RipHeader, Credit) {
  std::string display = "x";
  RipDrawState state;
  writeCredit(display, state, 95);
  EXPECT_EQ(display, "x!|Y02000200!|c00!|@142NVornkel Design");
  EXPECT_TRUE(state.afterText);
}

// RIPscrip reads a text up to the next '|': a '!' before it would be drawn as
// part of the text, and an empty host command would send "!".
TEST(RipHeader, CommandAfterATextStartsWithTheBarAlone) {
  struct {
    std::vector<std::string> commands;
    std::string line;
  } cases[] = {
      {{"!|1U0K0AH7321N00<><>", "!|1B00000200LC020F040E040600000F0E000000"},
       "!|1U0K0AH7321N00<><>|1B00000200LC020F040E040600000F0E000000"},
      {{"!|@142NVornkel Design", "!|Y08000100", "!|1U1Y0FH2161N10<> Main Menu<>",
        "!|1U0P1GH22I1N10<><>"},
       "!|@142NVornkel Design|Y08000100!|1U1Y0FH2161N10<> Main Menu<>|1U0P1GH22I1N10<><>"},
      {{"!|Y02000200", "!|c00",
        "!|1\x1B"
        "0000((x))",
        "!|*"},
       "!|Y02000200!|c00!|1\x1B"
       "0000((x))|*"},
      // an escaped bar in a text does not end it; the next command still follows a text
      {{"!|1U0U1O4N232A00<>a \\| b<>R", "!|#"}, "!|1U0U1O4N232A00<>a \\| b<>R|#"},
  };
  for (const auto& c : cases) {
    std::string line;
    RipDrawState state;
    for (const std::string& command : c.commands) writeCommand(line, state, command);
    EXPECT_EQ(line, c.line);
    endLine(line, state);
    writeCommand(line, state, "!|c00");
    EXPECT_EQ(line, c.line + "\r\n!|c00") << "a new line starts with '!'";
  }
}

}  // namespace plexbar
