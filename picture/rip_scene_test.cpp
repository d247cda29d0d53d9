#include "picture/rip_scene.h"

#include <gtest/gtest.h>

#include <sstream>

#include "testsupport/source_files.h"

namespace plexbar {
namespace {

// An option button's style as the RIP renderer writes it: bevel 2, white
// label, bright white, dark magenta, light magenta face, underline yellow,
// corners light grey; a mouse button with the hot key underlined.
const char kOptionButtonStyle[] = "!|1B00000202YU020F000F050D00020E07000000\r\n";
// The icon style: icon buttons, bevel size 0 (two pixels from one outside
// the icon, the inner ring over its edge).
const char kIconStyle[] = "!|1B00000602VA0001000F080700020D07000000\r\n";

RipScene sceneOf(const std::string& commands, const IconSource& icons = {}) {
  return ripScene(parseRip(commands, {}), icons);
}

// A 9 by 2 icon, white, light blue and brown on its first row.
// 6 by 5, red (4) but for its top left pixel, white.
std::string smallIcon() {
  std::string s = {5, 0, 4, 0};
  s += {char(0x80), char(0xFC), char(0x80), char(0x80)};
  for (int row = 1; row < 5; ++row) s += {0x00, char(0xFC), 0x00, 0x00};
  return s;
}

TEST(RipScene, AnOptionButtonAsTheTerminalDrawsIt) {
  RipScene scene = sceneOf(std::string(kOptionButtonStyle) +
                           "!|Y02000400!|1U0U3W4N4B2900<>Quit to main      <>Q\r\n");
  ASSERT_EQ(scene.buttons.size(), 1u);
  const RipButtonDrawn& b = scene.buttons[0];
  // Clicked on the original terminal: its bevelled frame answers, and no
  // pixel beyond it (picture/testdata/click_areas.txt).
  ASSERT_TRUE(b.mouse);
  EXPECT_EQ(b.mouse->x0, 28);
  EXPECT_EQ(b.mouse->y0, 138);
  EXPECT_EQ(b.mouse->x1, 168);
  EXPECT_EQ(b.mouse->y1, 156);
  EXPECT_EQ(
      ripButtonListing(scene),
      "0 offset=54 mouse=28,138,168,156 key=Q selected=0 face=30,140,166,154:13 faceAt=31,141 "
      "frame=28,138,168,156:15,5,7 bevel=2 topAt=98,138 bottomAt=98,156 labelBox=45,143,113,155 "
      "icon=- "
      "label=Quit to main      \n");
}

// Clicks on the original terminal at the edges of buttons: plain ones of
// bevels 0 to 3, one with its corners swapped, a button whose icon is
// missing, an icon button and icons alone in bevels of 1 to 3. A click
// answers on the bevelled frame and nowhere beyond it, and not at all on a
// missing icon's placeholder.
TEST(RipScene, ClickAreasAsTheOriginalAnswersThem) {
  const std::string icon = readSourceFile("picture/testdata/TEST.ICN");
  for (const char* name : {"click_areas", "icon_click_areas", "icon_alone_click_areas"}) {
    const std::string base = std::string("picture/testdata/") + name;
    const RipStream stream = parseRip(readSourceFile(base + ".rip"), {});
    const RipScene scene = ripScene(stream, [&](const std::string& file) {
      return file == "TEST.ICN" ? std::optional<std::string>(icon) : std::nullopt;
    });
    std::istringstream clicks(readSourceFile(base + ".txt"));
    int checked = 0;
    for (std::string line; std::getline(clicks, line);) {
      if (line.empty() || line[0] == '#') continue;
      int x = 0, y = 0;
      char sent[8] = "";
      ASSERT_EQ(sscanf(line.c_str(), "%d,%d %7s", &x, &y, sent), 3) << line;
      std::string answered = "-";
      for (const RipButtonDrawn& b : scene.buttons)
        if (b.mouse && x >= b.mouse->x0 && x <= b.mouse->x1 && y >= b.mouse->y0 && y <= b.mouse->y1)
          for (const RipCommand& c : stream.commands)
            if (c.offset == b.offset) answered = c.hostCommand;
      EXPECT_EQ(answered, sent) << name << ": a click at " << x << "," << y;
      ++checked;
    }
    EXPECT_GT(checked, 15) << name;
  }
}

// A hostile stream's buttons cost what they show: nothing off the screen,
// a few shapes each on it, however wide their bevels.
TEST(RipScene, DrawingOffTheScreenCostsNothing) {
  // Bevels of 600 pixels, beyond the screen from (1295,1295) on; of 1295
  // over all of it.
  std::string off = "!|1B00000201DSGO0F000F000D00000E07000000\r\n";
  std::string on = "!|1B00000201DSZZ0F000F000D00000E07000000\r\n";
  for (int i = 0; i < 1000; ++i) {
    off += "!|1UZZZZZZZZ0000<><>\r\n";
    on += "!|1UHZ9QI09R0000<><>\r\n";  // (647,350)-(648,351)
  }
  const RipScene gone = ripScene(parseRip(off, {}), {});
  EXPECT_EQ(gone.buttons.size(), 1000u);
  EXPECT_TRUE(gone.shapes.empty());

  const RipScene over = ripScene(parseRip(on, {}), {});
  EXPECT_LE(over.shapes.size(), 9u * 1000u);
  for (const RipShape& s : over.shapes) {
    if (s.kind == RipShape::Fill) {
      EXPECT_TRUE(s.box.x0 >= 0 && s.box.y0 >= 0 && s.box.x1 < 640 && s.box.y1 < 350);
    } else if (s.kind == RipShape::Slant) {
      const int first = s.slant.at, last = s.slant.at + (s.slant.lines - 1) * s.slant.step;
      const int across = s.slant.vertical ? 640 : 350;
      EXPECT_TRUE(first >= 0 && first < across && last >= 0 && last < across);
      EXPECT_LE(s.slant.lines, across);
    }
  }
}

TEST(RipScene, ASelectedButtonShowsEveryColourInverted) {
  RipScene scene = sceneOf(std::string(kOptionButtonStyle) + "!|1U0U3W4N4B2910<>Quit<>Q\r\n");
  ASSERT_EQ(scene.buttons.size(), 1u);
  const RipButtonDrawn& b = scene.buttons[0];
  EXPECT_TRUE(b.selected);
  EXPECT_EQ(b.faceColour, 2);  // light magenta 13 shown as green
  EXPECT_EQ(b.bright, 0);
  EXPECT_EQ(b.dark, 10);
  EXPECT_EQ(b.corner, 8);
  // The centred label: white shown black, the hot key's yellow shown blue,
  // the letters after the key drawn again over it.
  std::vector<int> textColours;
  for (const RipShape& s : scene.shapes)
    if (s.kind == RipShape::Text) textColours.push_back(s.colour);
  EXPECT_EQ(textColours, (std::vector<int>{0, 1, 0}));  // label, hot key, "uit"
  // The underline, the last shape: a row in blue too.
  ASSERT_FALSE(scene.shapes.empty());
  const RipShape& line = scene.shapes.back();
  EXPECT_EQ(line.kind, RipShape::Fill);
  EXPECT_EQ(line.colour, 1);
  EXPECT_EQ(line.box.y0, line.box.y1);
}

// Orientation 6 is none of RIPscrip's: the original terminal draws such an
// icon button as its icon alone, at its own size in its bevel, without the
// label; the icon and its bevel answer a click.
TEST(RipScene, IconButtonsAreTheirIconAlone) {
  const std::string commands = std::string(kIconStyle) + "!|1U0U284N2N2A00mail<>Read mail<>R\r\n";
  std::vector<std::string> asked;
  auto icons = [&](const std::string& name) -> std::optional<std::string> {
    asked.push_back(name);
    if (name == "MAIL.ICN") return smallIcon();
    return std::nullopt;
  };
  RipScene found = sceneOf(commands, icons);
  EXPECT_EQ(asked, std::vector<std::string>{"MAIL.ICN"});
  ASSERT_EQ(found.buttons.size(), 1u);
  EXPECT_EQ(ripButtonListing(found),
            "0 offset=43 mouse=29,79,36,85 key=R selected=0 face=31,81,34,83:4 faceAt=31,81 "
            "frame=29,79,36,85:15,8,7 bevel=2 topAt=32,79 bottomAt=32,85 labelBox=- icon=MAIL.ICN "
            "label=Read mail\n");
  for (const RipShape& s : found.shapes) EXPECT_NE(s.kind, RipShape::Text);

  // Missing: the dotted placeholder with its two lines, no label, no mouse
  // area; its letters are where the label's would be.
  RipScene missing = sceneOf(commands, [](const std::string&) { return std::nullopt; });
  EXPECT_EQ(
      ripButtonListing(missing),
      "0 offset=43 mouse=- key=R selected=0 face=- faceAt=- frame=- bevel=0 topAt=- bottomAt=- "
      "labelBox=31,81,165,116 icon=MAIL.ICN label=Read mail\n");
  std::vector<std::string> texts;
  for (const RipShape& s : missing.shapes) {
    EXPECT_NE(s.kind, RipShape::Image);
    if (s.kind == RipShape::Text) texts.push_back(s.text);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Button Icon mail.ICN", "not available"}));
}

// An icon the terminal cannot draw, in any orientation: its placeholder
// alone, without the button's bevel, face, label or click area; for a file
// that is there but no valid icon, the placeholder says so.
TEST(RipScene, AnIconThatCannotBeDrawnIsItsPlaceholder) {
  struct Case {
    const char* orientation;
    std::optional<std::string> file;
    const char* says;
  };
  const Case cases[] = {
      {"06", std::nullopt, "not available"},
      {"02", std::nullopt, "not available"},
      {"06", "RIP icon file\r\n", "is no valid .ICN"},
      {"02", std::string("\x1F\x00\x1F\x00", 4), "is no valid .ICN"},
  };
  for (const Case& c : cases) {
    const std::string commands = std::string("!|1B0000") + c.orientation +
                                 "02VA0001000F080700020D07000000\r\n"
                                 "!|1U0U284N2N2A00mail<>Read mail<>R\r\n";
    RipScene scene = sceneOf(commands, [&](const std::string&) { return c.file; });
    ASSERT_EQ(scene.buttons.size(), 1u);
    EXPECT_EQ(ripButtonListing(scene),
              "0 offset=43 mouse=- key=R selected=0 face=- faceAt=- frame=- bevel=0 topAt=- "
              "bottomAt=- labelBox=31,81,165,116 icon=MAIL.ICN label=Read mail\n")
        << c.orientation << " " << c.says;
    std::vector<std::string> texts;
    for (const RipShape& s : scene.shapes) {
      EXPECT_TRUE(s.kind == RipShape::Text || s.kind == RipShape::Slant) << c.says;
      if (s.kind == RipShape::Slant) {
        EXPECT_EQ(s.colour, 12) << c.says;  // the dotted box
      } else if (s.kind == RipShape::Text) {
        texts.push_back(s.text);
      }
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Button Icon mail.ICN", c.says})) << c.orientation;
  }
}

// The header's title buttons are pressed in: the original terminal draws
// their label in its own colour (black in the default headers), not inverted
// with the button, where a raised button's stands
// (picture/testdata/pressed_in_titles).
TEST(RipScene, APressedInTitlesLabelKeepsItsColourAndPlace) {
  const std::string style =
      "!|1B00000200LC020E040E040C0000000E000000!|Y00000100\r\n";  // yellow labels
  int y[2] = {0, 0};
  for (int flags : {0, 1}) {
    RipScene scene = sceneOf(style + "!|1U1Y0FH2161N" + std::to_string(flags) + "0<>Main<>\r\n");
    std::vector<const RipShape*> texts;
    for (const RipShape& s : scene.shapes)
      if (s.kind == RipShape::Text) texts.push_back(&s);
    ASSERT_EQ(texts.size(), 1u) << flags;
    EXPECT_EQ(texts[0]->colour, 14) << flags;
    y[flags] = texts[0]->box.y0;
  }
  EXPECT_EQ(y[1], y[0]);
}

TEST(RipScene, WhatClearsTheScreenAndTheMouseAreas) {
  const std::string button = "!|1U0U3W4N4B2900<>Quit<>Q\r\n";
  // No style yet: the terminal draws nothing.
  EXPECT_TRUE(sceneOf(button).buttons.empty());
  EXPECT_TRUE(sceneOf(button).shapes.empty());

  RipScene killed = sceneOf(kOptionButtonStyle + button + "!|1K\r\n" + button);
  ASSERT_EQ(killed.buttons.size(), 2u);
  EXPECT_FALSE(killed.buttons[0].mouse);
  EXPECT_TRUE(killed.buttons[1].mouse);

  RipScene reset = sceneOf(kOptionButtonStyle + button + "!|*\r\n!|c0E!|@0A0Ahi\r\n");
  EXPECT_TRUE(reset.buttons.empty());
  ASSERT_EQ(reset.shapes.size(), 1u);
  EXPECT_EQ(reset.shapes[0].kind, RipShape::Text);
  EXPECT_EQ(reset.shapes[0].colour, 14);
  EXPECT_EQ(reset.shapes[0].box.x0, 10);
}

TEST(RipScene, LabelsBesideTheButtonByTheStylesOrientation) {
  // Font 0: 8 pixels a letter. The button (30,140)-(167,155), no bevel.
  struct Case {
    const char* orientation;
    int x, y;
  };
  const Case cases[] = {
      {"00", 82, 126},   // above: two text heights up, less 2
      {"01", -10, 145},  // left: 8 pixels clear of the button
      {"02", 82, 144},   // centred
      {"03", 174, 145},  // right: 7 clear
      {"04", 82, 153},   // below: from 2 above the bottom
  };
  for (const Case& c : cases) {
    std::string style =
        std::string("!|1B0000") + c.orientation + "00ZK000F000F050D00000E07000000\r\n";
    RipScene scene = sceneOf(style + "!|Y00000100!|1U0U3W4N4B2900<>Quit<>Q\r\n");
    ASSERT_FALSE(scene.shapes.empty()) << c.orientation;
    const RipShape& label = scene.shapes.back();
    EXPECT_EQ(label.text, "Quit") << c.orientation;
    EXPECT_EQ(label.box.x0, c.x) << c.orientation;
    EXPECT_EQ(label.box.y0, c.y) << c.orientation;
  }
}

}  // namespace
}  // namespace plexbar
