#include "plexview/rip_svg.h"

#include <gtest/gtest.h>

#include "plexview/host_reader.h"
#include "plexview/test_fixture.h"

namespace {

bool contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

std::string svgOf(const std::string& commands) { return ripSvg(parseRip(commands, {})); }

}  // namespace

TEST(RipSvg, DrawsTheHeaderAndButtonsOfARipCaller) {
  std::string file = displayFile({}, workedNoviceSection(), stubSection("R"), stubSection("E"), ripSection());
  Reading reading = readDisplayFile(file, Caller{NORMAL, "NOVICE", "R"});
  std::string svg = ripSvg(parseRip(reading.received, reading.from));
  EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" height=\"350\"", 0), 0u);
  // The frame takes the menu style of the prologue: light blue, bevelled in light cyan and blue.
  EXPECT_TRUE(contains(svg, "<rect x=\"20\" y=\"10\" width=\"600\" height=\"101\" fill=\"#5555FF\"/>"));
  EXPECT_TRUE(contains(svg, "<polygon points=\"18,8 622,8 620,10 20,10\" fill=\"#55FFFF\"/>"));
  // The panel is drawn pressed: the frame style's bright and dark colours change places.
  EXPECT_TRUE(contains(svg, "<rect x=\"25\" y=\"52\" width=\"590\" height=\"39\" fill=\"#AA5500\"/>"));
  EXPECT_TRUE(contains(svg, "<polygon points=\"23,50 617,50 615,52 25,52\" fill=\"#AA0000\"/>"));
  // Option button and its label, hot key underlined in yellow.
  EXPECT_TRUE(contains(svg, "<rect x=\"30\" y=\"60\" width=\"138\" height=\"16\" fill=\"#5555FF\"/>"));
  EXPECT_TRUE(contains(svg, "<path id=\"g82\""));  // R
  EXPECT_TRUE(contains(svg, "fill=\"#FFFF55\"/>\n"));
  EXPECT_FALSE(contains(svg, "Sysop"));
}

TEST(RipSvg, ResetWindowsClearsTheScreenAndIconsShowTheirName) {
  std::string svg = svgOf("!|1U0K0AH7321N00<><>\r\n!|*\r\n!|c0E!|@0A0Ahi\r\n");
  EXPECT_FALSE(contains(svg, "x=\"20\" y=\"10\""));
  EXPECT_TRUE(contains(svg, "translate(10 10) scale(1 1)\" fill=\"#FFFF55\""));

  std::string icon = svgOf("!|1B00000602VA0001000F080700020D07000000\r\n!|1U0U1O4N230000MAIL<>Mail<>M\r\n");
  EXPECT_TRUE(contains(icon, "<path id=\"g77\""));  // the M of MAIL, and of Mail
  EXPECT_TRUE(contains(icon, "<path id=\"g65\""));  // A
}
