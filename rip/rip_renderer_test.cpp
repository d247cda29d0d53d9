#include "rip/rip_renderer.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "config/levels.h"
#include "rip/rip_commands.h"
#include "rip/rip_header.h"
#include "testsupport/fake_console.h"
#include "testsupport/fake_file_system.h"
#include "text/display_codes.h"

namespace plexbar {

namespace {

struct Option {
  uint16_t command;
  int16_t minPriv;
  std::string text;
};

CompiledMenu makeMenu(uint16_t headerType, const std::vector<Option>& options) {
  CompiledMenu menu;
  menu.headerType = headerType;
  menu.title = " Main Menu";
  menu.optionCount = static_cast<uint16_t>(options.size());
  for (size_t i = 0; i < options.size(); ++i) {
    MenuOption& o = menu.options[i];
    o.command = options[i].command;
    o.minPriv = options[i].minPriv;
    o.text = options[i].text.empty() ? "" : (options[i].text + std::string(18, ' ')).substr(0, 18);
  }
  return menu;
}

struct Rendered {
  std::string display;
  std::string console;
  RipOutcome outcome;
  std::vector<std::string> lines;  // split at CR LF; the last line ends the section
};

Rendered render(CompiledMenu& menu, const Settings& settings = Settings{},
                FakeFileSystem fs = FakeFileSystem{}, std::string display = "",
                std::optional<size_t> jump = std::nullopt) {
  Rendered r;
  FakeConsole console{&r.console};
  IconList icons = loadIconList(fs, console);
  r.outcome = renderRipMenus(icons, menu, settings, display, jump);
  if (!r.outcome.sysopListing.empty()) console.line(r.outcome.sysopListing);
  r.display = display;
  size_t start = 0;
  for (size_t end; (end = display.find("\r\n", start)) != std::string::npos; start = end + 2)
    r.lines.push_back(display.substr(start, end - start));
  EXPECT_EQ(start, display.size()) << "the section ends with a line end";
  return r;
}

std::string code(int level) { return levelTestCode(level, ""); }

// The lines between the headers and the end of the scene.
std::vector<std::string> buttonLines(const Rendered& r, size_t prologueLines) {
  return std::vector<std::string>(r.lines.begin() + static_cast<long>(prologueLines + 11),
                                  r.lines.end() - 1);
}

const std::string kFont = "!|Y02000400";
const std::string kHeaderClosingStyle = "!|1B00000202YU0207000B010900020E07000000";

std::string plain(int x, int y, const std::string& text, int step = 147) {
  std::string padded = (text + std::string(18, ' ')).substr(0, 18);
  return ripButton(static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                   static_cast<uint16_t>(x + step - 10), static_cast<uint16_t>(y + 15),
                   static_cast<unsigned char>(padded[0]), 0, "", padded, padded.substr(0, 1));
}

std::vector<Option> fiveOptions() {
  return {{201, -2, "Alpha"},
          {202, -2, "Bravo"},
          {203, -2, "Charlie"},
          {204, -2, "Delta"},
          {205, -2, "Echo"}};
}

}  // namespace

TEST(RipSection, WholeSectionOfTypeZero) {
  CompiledMenu menu = makeMenu(0, {{120, -2, "Read messages"}, {130, 10, "Sysop"}});
  Rendered r = render(menu);
  ASSERT_EQ(r.lines.size(), 5u + 11 + 12 + 1);
  EXPECT_EQ(r.lines[0], "\x0B!|Y00000100");
  EXPECT_EQ(r.lines[1], kRipQueryText);
  EXPECT_EQ(r.lines[2], "\x0FN");
  EXPECT_EQ(r.lines[3], "!|*");
  EXPECT_EQ(r.lines[4], "!|1K!|W00!|=00000001!|c00!|1B00000200LC020F000B010900000007000000");
  for (size_t i = 0; i < kDrawnLevels.size(); ++i) {
    EXPECT_EQ(r.lines[5 + i].substr(0, 3), code(kDrawnLevels[i]));
    // after the title's text: '|' alone
    EXPECT_EQ(r.lines[5 + i].substr(r.lines[5 + i].size() - kHeaderClosingStyle.size()),
              ">" + kHeaderClosingStyle.substr(1));
  }
  // One row at every level (Y = 60): the frame ends at y 110.
  EXPECT_EQ(r.lines[5].substr(3, 20), "!|1U0K0AH7321N00<><>");
  // The closing style already is the option style: the first button of each
  // level writes only its font. Hot key R is 82, "2A".
  EXPECT_EQ(r.lines[16], code(Level::TWIT) + kFont + "!|1U0U1O4N232A00<>Read messages     <>R");
  EXPECT_EQ(r.lines[25], code(Level::ASSTSYSOP) + kFont + plain(30, 60, "Read messages"));
  EXPECT_EQ(r.lines[26], code(Level::SYSOP) + kFont + plain(30, 60, "Read messages"));
  EXPECT_EQ(r.lines[27], code(Level::SYSOP) + plain(177, 60, "Sysop"));
  EXPECT_EQ(r.lines.back(), "!|#|#|#");
  EXPECT_FALSE(r.outcome.coordinatesLimited);
}

TEST(RipSection, PlainButtonsFillRowsOfFour) {
  CompiledMenu menu = makeMenu(0, fiveOptions());
  Rendered r = render(menu);
  std::vector<std::string> buttons = buttonLines(r, 5);
  ASSERT_EQ(buttons.size(), 55u);
  EXPECT_EQ(buttons[0], code(Level::TWIT) + kFont + plain(30, 60, "Alpha"));
  EXPECT_EQ(buttons[1], code(Level::TWIT) + plain(177, 60, "Bravo"));
  EXPECT_EQ(buttons[2], code(Level::TWIT) + plain(324, 60, "Charlie"));
  EXPECT_EQ(buttons[3], code(Level::TWIT) + plain(471, 60, "Delta"));
  EXPECT_EQ(buttons[4], code(Level::TWIT) + plain(30, 80, "Echo"));  // the fifth starts row two
  EXPECT_EQ(buttons[5], code(Level::DISGRACE) + kFont + plain(30, 60, "Alpha"));
  // x 471 to 608, y 60 to 75, hot key D (68).
  EXPECT_EQ(buttons[3], code(Level::TWIT) + "!|1UD31OGW231W00<>Delta             <>D");
  // Two rows: Y = 80, so the frame ends at y 130.
  EXPECT_EQ(r.lines[5].substr(3, 20), ripButton(20, 10, 619, 130, 59, 0, "", "", ""));
}

TEST(RipSection, RowLengthsFromTheSettings) {
  struct {
    uint16_t perLine;
    int step;
    int fifthX, fifthY;
  } cases[] = {
      {2, 294, 30, 100},
      {3, 196, 226, 80},
      {1, 588, 30, 140},
      {0, 588, 30, 140},  // a divisor of 0 counts as 1
  };
  for (auto c : cases) {
    Settings settings;
    settings.RIP_BUTTONSPERLINE = c.perLine;
    CompiledMenu menu = makeMenu(0, fiveOptions());
    Rendered r = render(menu, settings);
    EXPECT_EQ(buttonLines(r, 5)[4], code(Level::TWIT) + plain(c.fifthX, c.fifthY, "Echo", c.step))
        << c.perLine;
  }
}

TEST(RipSection, LevelsSeeTheirOwnOptions) {
  CompiledMenu menu =
      makeMenu(0, {{201, 10, "Sysop only"}, {202, 11, "Hidden only"}, {203, 0, ""}});
  Rendered r = render(menu);
  std::vector<std::string> buttons = buttonLines(r, 5);
  // Levels without a visible option get their header and no buttons.
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0], code(Level::SYSOP) + kFont + plain(30, 60, "Sysop only"));
  // The SYSOP listing: what SYSOP sees, command 0 included.
  EXPECT_EQ(r.console, "No Icons used for RIP\n201 Sysop only        \n");
}

TEST(RipSection, HeadersOfOneHeightDifferOnlyInTheirLevelTest) {
  // One row of buttons up to ASSTSYSOP, whatever each sees; two for SYSOP.
  std::vector<Option> options = {{201, -2, "Alpha"}, {202, Level::NORMAL, "Bravo"}};
  for (char key : {'K', 'L', 'M', 'N', 'O'})
    options.push_back({static_cast<uint16_t>(key), Level::SYSOP, std::string(1, key) + "ey"});
  CompiledMenu menu = makeMenu(0, options);
  Rendered r = render(menu);
  std::vector<std::string> headers(r.lines.begin() + 5, r.lines.begin() + 16);
  for (size_t i = 0; i < kDrawnLevels.size(); ++i) {
    const std::string own = code(kDrawnLevels[i]);
    ASSERT_EQ(headers[i].substr(0, own.size()), own) << levelName(kDrawnLevels[i]);
    headers[i].erase(0, own.size());
  }
  for (size_t i = 1; i + 1 < headers.size(); ++i)
    EXPECT_EQ(headers[i], headers[0]) << levelName(kDrawnLevels[i]);
  EXPECT_NE(headers.back(), headers[0]) << "SYSOP's frame holds two rows";
}

TEST(RipSection, MenuWithoutOptions) {
  CompiledMenu menu = makeMenu(0, {});
  Rendered r = render(menu);
  ASSERT_EQ(r.lines.size(), 5u + 11 + 1);
  for (size_t i = 5; i < 16; ++i)
    EXPECT_EQ(r.lines[i].substr(3, 20), "!|1U0K0AH7321N00<><>");  // Y = 60
  EXPECT_EQ(r.lines.back(), "!|#|#|#");
}

TEST(RipSection, ConsoleListsTheSysopOptions) {
  CompiledMenu menu =
      makeMenu(0, {{65535, -2, "First"}, {0, 5, "Separator"}, {7, 11, "Hidden"}, {42, 10, "Last"}});
  Rendered r = render(menu);
  EXPECT_EQ(r.console,
            "No Icons used for RIP\n"
            "65535 First             \n"
            "0 Separator         \n"
            "42 Last              \n");
}

TEST(RipSection, OptionWithoutCommandWritesOnlyItsLevelCode) {
  CompiledMenu menu = makeMenu(0, {{0, -2, "----"},
                                   {201, -2, "Alpha"},
                                   {202, -2, "Bravo"},
                                   {203, -2, "Charlie"},
                                   {0, -2, "===="}});
  Rendered r = render(menu);
  std::vector<std::string> buttons = buttonLines(r, 5);
  // The next button follows on the code's line; a code that ends the level
  // gets its line end so the next level starts on a line of its own.
  EXPECT_EQ(buttons[0], code(Level::TWIT) + code(Level::TWIT) + kFont + plain(30, 60, "Alpha"));
  EXPECT_EQ(buttons[1], code(Level::TWIT) + plain(177, 60, "Bravo"));
  EXPECT_EQ(buttons[2], code(Level::TWIT) + plain(324, 60, "Charlie"));
  EXPECT_EQ(buttons[3], code(Level::TWIT));
  EXPECT_EQ(buttons[4],
            code(Level::DISGRACE) + code(Level::DISGRACE) + kFont + plain(30, 60, "Alpha"));
  EXPECT_EQ(buttons.size(), 44u);
  // Both still count as rows: five options, two rows, Y = 80.
  EXPECT_EQ(r.lines[5].substr(3, 20), ripButton(20, 10, 619, 130, 59, 0, "", "", ""));
  // Only codes at the last level: one line for them, then the end.
  CompiledMenu codesOnly = makeMenu(0, {{0, 10, "----"}, {0, 10, "===="}});
  Rendered r2 = render(codesOnly);
  EXPECT_EQ(r2.lines[r2.lines.size() - 2], code(Level::SYSOP) + code(Level::SYSOP));
  EXPECT_EQ(r2.lines.back(), "!|#|#|#");
}

TEST(RipSection, StylesAndFontsAreWrittenWhenTheyChange) {
  CompiledMenu menu = makeMenu(
      0, {{201, -2, "Alpha"}, {101, -2, "Bravo"}, {203, -2, "Charlie"}, {204, -2, "Delta"}});
  Rendered r = render(menu);
  std::vector<std::string> buttons = buttonLines(r, 5);
  const std::string style101 = "!|1B00000202YU0207000B010900020A07000000";
  EXPECT_EQ(buttons[0], code(Level::TWIT) + kFont + plain(30, 60, "Alpha"));
  EXPECT_EQ(buttons[1], code(Level::TWIT) + style101 + plain(177, 60, "Bravo"));
  EXPECT_EQ(buttons[2], code(Level::TWIT) + kHeaderClosingStyle + plain(324, 60, "Charlie"));
  EXPECT_EQ(buttons[3], code(Level::TWIT) + plain(471, 60, "Delta"));
  // Each level repeats the font; the style only as the header left it.
  EXPECT_EQ(buttons[4], code(Level::DISGRACE) + kFont + plain(30, 60, "Alpha"));

  // A group whose option style differs from the header's closing style: the
  // first button of every level writes it, since a caller's terminal has
  // only their own level's header line before it.
  CompiledMenu typeOne = makeMenu(1, {{201, -2, "Alpha"}, {202, -2, "Bravo"}});
  Rendered r1 = render(typeOne);
  std::vector<std::string> b1 = buttonLines(r1, 5);
  const std::string styleM = "!|1B00000202YU020F000F050D00020E07000000";
  EXPECT_EQ(b1[0], code(Level::TWIT) + styleM + kFont + "!|1U0U284N2N1T00<>Alpha             <>A");
  EXPECT_EQ(b1[1], code(Level::TWIT) + "!|1U4X288Q2N1U00<>Bravo             <>B");
  EXPECT_EQ(b1[2],
            code(Level::DISGRACE) + styleM + kFont + "!|1U0U284N2N1T00<>Alpha             <>A");
  EXPECT_EQ(b1[20],
            code(Level::SYSOP) + styleM + kFont + "!|1U0U284N2N1T00<>Alpha             <>A");
}

// Each level's lines, as the host hands them to a caller of that level, and
// the style in force at each of its buttons: a button must look the same
// whatever the levels written before it.
TEST(RipSection, EachLevelStartsFromItsOwnHeaderStyle) {
  FakeFileSystem fs;
  fs.addFile("plexbars.cfg", "ICONFILE 120 MAIL\n");
  fs.addFile("MAIL.ICN", "");
  const std::string iconStyle = "!|1B00000602VA0001000F080700020D07000000";
  const std::string style101 = "!|1B00000202YU0207000B010900020A07000000";
  // An icon option first shown at DISGRACE, and command 101 last at every
  // level: each level's first icon button must write the icon style again.
  CompiledMenu menu = makeMenu(0, {{201, -2, "Alpha"}, {120, 0, "Mail"}, {101, -2, "Main"}});
  Rendered r = render(menu, Settings{}, fs);
  std::vector<std::string> buttons = buttonLines(r, 5);
  ASSERT_EQ(buttons.size(), 2u + 10 * 3);
  EXPECT_EQ(buttons[0], code(Level::TWIT) + kFont + "!|1U0U3C4N3R1T00<>Alpha             <>A");
  EXPECT_EQ(buttons[1], code(Level::TWIT) + style101 + "!|1U4X3C8Q3R2500<>Main              <>M");
  EXPECT_EQ(buttons[2], code(Level::DISGRACE) + kFont + "!|1U0U3C4N3R1T00<>Alpha             <>A");
  EXPECT_EQ(buttons[3],
            code(Level::DISGRACE) + iconStyle + "!|1U0U1O4N232500MAIL<>Mail              <>M");
  EXPECT_EQ(buttons[4],
            code(Level::DISGRACE) + style101 + "!|1U4X3C8Q3R2500<>Main              <>M");
  EXPECT_EQ(buttons[5], code(Level::LIMITED) + kFont + "!|1U0U3C4N3R1T00<>Alpha             <>A");
  EXPECT_EQ(buttons[6],
            code(Level::LIMITED) + iconStyle + "!|1U0U1O4N232500MAIL<>Mail              <>M");

  // The same rule over every level: replaying each level's lines alone, the
  // style before a button's command is the same at every level it shows.
  std::map<std::string, std::string> styleOf;
  for (int level : kDrawnLevels) {
    std::string inForce;
    for (const std::string& line : r.lines) {
      if (line.compare(0, 3, code(level)) != 0) continue;
      for (size_t at = line.find("!|1B"); at != std::string::npos; at = line.find("!|1B", at + 1))
        inForce = line.substr(at, 40);
      size_t button = line.rfind("!|1U");
      if (button == std::string::npos || line.find("!|1U0K") == 3)
        continue;  // the header's own buttons
      std::string texts = line.substr(line.find("<>", button));
      auto [it, fresh] = styleOf.emplace(texts, inForce);
      EXPECT_EQ(it->second, inForce) << texts << " at level " << level;
    }
  }
  EXPECT_EQ(styleOf.size(), 3u);
}

TEST(RipSection, IconsAboveThePlainButtons) {
  FakeFileSystem fs;
  fs.addFile("plexbars.cfg", "ICONFILE 120 MAIL\nICONFILE 130 MAIL\n");
  fs.addFile("mail.icn", "");
  const std::string iconStyle = "!|1B00000602VA0001000F080700020D07000000";
  auto icon = [](int x, int y, const std::string& text) {
    std::string padded = (text + std::string(18, ' ')).substr(0, 18);
    return ripButton(static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                     static_cast<uint16_t>(x + 137), static_cast<uint16_t>(y + 15),
                     static_cast<unsigned char>(padded[0]), 0, "MAIL", padded, padded.substr(0, 1));
  };

  // Type 1 with one row of icons (H = 60): icons at y 80, plain buttons at 140.
  CompiledMenu menu = makeMenu(1, {{120, -2, "Mail"}, {200, -2, "Files"}, {130, 10, "More mail"}});
  Settings settings;
  Rendered r = render(menu, settings, fs);
  EXPECT_EQ(r.console, "120 Mail              \n200 Files             \n130 More mail         \n");
  std::vector<std::string> buttons = buttonLines(r, 5);
  std::string styleM = optionButtonStyle(settings.ripColorGroups[Group::M], 14);
  EXPECT_EQ(buttons[0], code(Level::TWIT) + iconStyle + kFont + icon(30, 80, "Mail"));
  EXPECT_EQ(buttons[1], code(Level::TWIT) + styleM + plain(30, 140, "Files"));
  EXPECT_EQ(buttons[buttons.size() - 3],
            code(Level::SYSOP) + iconStyle + kFont + icon(30, 80, "Mail"));
  EXPECT_EQ(buttons[buttons.size() - 2], code(Level::SYSOP) + styleM + plain(30, 140, "Files"));
  EXPECT_EQ(buttons[buttons.size() - 1],
            code(Level::SYSOP) + iconStyle + icon(100, 80, "More mail"));
  // Headers: one row and an icon row, Y = 20 + 60 + 40 = 120; type 1's frame ends at Y + 70.
  EXPECT_EQ(r.lines[5].substr(3, 20), ripButton(20, 10, 619, 190, 59, 0, "", "", ""));

  // Nine icons at eight to a row, type 0: two icon rows (H = 120), so the
  // plain buttons start at y 180.
  std::vector<Option> options(9, Option{120, 10, "Mail"});
  for (size_t i = 0; i < options.size(); ++i) options[i].text += static_cast<char>('1' + i);
  options.push_back({200, 10, "Files"});
  CompiledMenu many = makeMenu(0, options);
  Rendered r0 = render(many, settings, fs);
  buttons = buttonLines(r0, 5);
  ASSERT_EQ(buttons.size(), 10u);
  EXPECT_EQ(buttons[0], code(Level::SYSOP) + iconStyle + kFont + icon(30, 60, "Mail1"));
  for (int i = 1; i < 8; ++i)
    EXPECT_EQ(buttons[static_cast<size_t>(i)],
              code(Level::SYSOP) + icon(30 + 70 * i, 60, "Mail" + std::to_string(i + 1)));
  EXPECT_EQ(buttons[8], code(Level::SYSOP) + icon(30, 120, "Mail9"));
  EXPECT_EQ(buttons[9], code(Level::SYSOP) + kHeaderClosingStyle + plain(30, 180, "Files"));
}

// A caller of a level that shows fewer icons than SYSOP: their plain buttons
// stand below SYSOP's icon area, and their header's frame must reach them.
TEST(RipSection, FrameOfALevelWithFewerIconsHoldsItsButtons) {
  FakeFileSystem fs;
  fs.addFile("plexbars.cfg", "ICONFILE 120 MAIL\n");
  fs.addFile("MAIL.ICN", "");
  // Type 1, an icon from LIMITED up (H = 60): TWIT sees one plain button.
  CompiledMenu menu = makeMenu(1, {{120, 1, "Mail"}, {200, -2, "Quit"}});
  Rendered r = render(menu, Settings{}, fs);
  // Frame (20,10)-(619,190), panel (25,84)-(614,170), credit at y 175: the
  // same Y = 20 + 60 + 40 as LIMITED's, where the icon shows.
  const std::string header =
      "!|1U0K0AH75A1N00<><>|1B00000200LC020F000A000200000F0A000000!|1U0P2CH24Q1N10<><>"
      "|Y02000200!|c00!|@144VVornkel Design";
  EXPECT_EQ(r.lines[5].substr(0, 3 + header.size()), code(Level::TWIT) + header);
  EXPECT_EQ(r.lines[6].substr(0, 3 + header.size()), code(Level::DISGRACE) + header);
  EXPECT_EQ(r.lines[7].substr(0, 3 + header.size()), code(Level::LIMITED) + header);
  // TWIT's button at y 140 to 155, where it stands at every level.
  std::vector<std::string> buttons = buttonLines(r, 5);
  EXPECT_EQ(buttons[0], code(Level::TWIT) + "!|1B00000202YU020F000F050D00020E07000000" + kFont +
                            "!|1U0U3W4N4B2900<>Quit              <>Q");
}

TEST(RipSection, RowOffsetsOfEveryHeaderType) {
  FakeFileSystem fs;
  fs.addFile("plexbars.cfg", "ICONFILE 120 MAIL\n");
  fs.addFile("MAIL.ICN", "");
  // The first icon and the first plain button (x, y as digits): the plain
  // rows stay where each type puts them unless the icon area reaches them,
  // and then start right below it (an icon row is 60 high); the frame grows
  // by as much as they moved.
  struct {
    uint16_t type;
    int icons;
    const char* iconAt;
    const char* plainAt;
    const char* frame;  // the TWIT header's frame button
  } cases[] = {
      {0, 1, "0U1O", "0U3C", "!|1U0K0AH74Q1N00<><>"},  // y 60, 120; frame to 170
      {1, 1, "0U28", "0U3W", "!|1U0K0AH75A1N00<><>"},  // 80, 140; to 190
      {2, 1, "0U3W", "0U5K", "!|1U0K2IH76Y1N00<><>"},  // 140, 200; to 250
      {3, 1, "0U5K", "0U78", "!|1U0K32H78M1N00<><>"},  // 200, 260 (not 220); to 310 (not 270)
      {4, 1, "0U5U", "0U7I", "!|1U0K4GH78W1N00<><>"},  // 210, 270; to 320
      {7, 1, "0U1O", "0U3C", ""},                      // 60, 120 (not 60); no header
      {0, 9, "0U1O", "0U50", "!|1U0K0AH77I1N00<><>"},  // 60, 180; to 270
      {1, 9, "0U3W", "0U78", "!|1U0K0AH79Q1N00<><>"},  // 140, 260 (not 200); to 350 (not 290)
      {2, 9, "0U5K", "0U8W", "!|1U0K2IH7BE1N00<><>"},  // 200, 320 (not 260); to 410 (not 350)
      {3, 9, "0U78", "0UAK", "!|1U0K32H7D21N00<><>"},  // 260, 380 (not 280); to 470 (not 370)
      {4, 9, "0U7I", "0UAU", "!|1U0K4GH7DC1N00<><>"},  // 270, 390 (not 330); to 480 (not 420)
      {9, 9, "0U1O", "0U50", ""},                      // 60, 180 (not 60)
  };
  for (auto c : cases) {
    std::vector<Option> options(static_cast<size_t>(c.icons), Option{120, -2, "Mail"});
    options.push_back({200, -2, "Files"});
    CompiledMenu menu = makeMenu(c.type, options);
    Rendered r = render(menu, Settings{}, fs);
    size_t prologue = c.type <= 1 ? 5 : c.type <= 4 ? 2 : 1;
    std::vector<std::string> buttons = buttonLines(r, prologue);
    std::string what = std::to_string(c.type) + "/" + std::to_string(c.icons);
    EXPECT_NE(buttons[0].find("!|1U" + std::string(c.iconAt)), std::string::npos) << what;
    EXPECT_NE(buttons[static_cast<size_t>(c.icons)].find("!|1U" + std::string(c.plainAt)),
              std::string::npos)
        << what;
    if (*c.frame) {
      EXPECT_EQ(r.lines[prologue].substr(3, 20), c.frame) << what;
    }
  }
}

TEST(RipSection, PrologueOfTheOtherHeaderTypes) {
  Settings settings;
  for (uint16_t type : {2, 3, 4}) {
    CompiledMenu menu = makeMenu(type, {});
    Rendered r = render(menu, settings);
    EXPECT_EQ(r.lines[0], "\x0B!|Y00000100") << type;
    // The menu style in the group's colours (the same in the three default groups).
    EXPECT_EQ(r.lines[1], "!|1K!|W00!|=00000001!|c00!|1B00000200LC020F000B010900000007000000")
        << type;
    EXPECT_EQ(r.lines.size(), 2u + 11 + 1);
  }
}

TEST(RipSection, HeaderTypeOutsideTheTable) {
  CompiledMenu menu = makeMenu(7, {{201, -2, "Alpha"},
                                   {202, -2, "Bravo"},
                                   {203, -2, "Charlie"},
                                   {204, -2, "Delta"},
                                   {101, 10, "Goodbye"}});
  Rendered r = render(menu);
  // The prologue is one line, and TWIT's header line begins with its level
  // test: run on, the host would not read it as a test and every caller's
  // terminal would take its three bytes into the colour command.
  EXPECT_EQ(r.lines[0], "\x0B!|Y00000100!|1K!|W00!|=00000001!|c00");
  for (size_t i = 0; i < 11; ++i)
    EXPECT_EQ(r.lines[1 + i], code(kDrawnLevels[i]) + kHeaderClosingStyle);
  std::vector<std::string> buttons(r.lines.begin() + 12, r.lines.end() - 1);
  ASSERT_EQ(buttons.size(), 45u);
  // Group N's option style is already in force; every level's rows start
  // at the top.
  EXPECT_EQ(buttons[0], code(Level::TWIT) + kFont + "!|1U0U1O4N231T00<>Alpha             <>A");
  EXPECT_EQ(buttons[4], code(Level::DISGRACE) + kFont + "!|1U0U1O4N231T00<>Alpha             <>A");
  EXPECT_EQ(buttons[40], code(Level::SYSOP) + kFont + "!|1U0U1O4N231T00<>Alpha             <>A");
  EXPECT_EQ(buttons[44], code(Level::SYSOP) + "!|1B00000202YU0207000B010900020A07000000" +
                             "!|1U0U284N2N1Z00<>Goodbye           <>G");
}

TEST(RipSection, HotKeysThatTerminalsReadAsEscapes) {
  // ` and ^ begin a control-character pair in a host command: doubled, the
  // click sends the key itself.
  CompiledMenu menu = makeMenu(0, {{201, 10, "`Back"}, {202, 10, "^Top"}, {203, 10, "$Cash"}});
  Rendered r = render(menu);
  std::vector<std::string> buttons = buttonLines(r, 5);
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(buttons[0], code(Level::SYSOP) + kFont + "!|1U0U1O4N232O00<>`Back             <>``");
  EXPECT_EQ(buttons[1], code(Level::SYSOP) + "!|1U4X1O8Q232M00<>^Top              <>^^");
  EXPECT_EQ(buttons[2], code(Level::SYSOP) + "!|1U901OCT231000<>$Cash             <>$");
}

TEST(RipSection, JumpPatchPointsAtTheSection) {
  std::string text = std::string("\x17kIR \x0FV00000\r\n", 14) + std::string(1000, 'x');
  CompiledMenu menu = makeMenu(0, {{201, -2, "Alpha"}});
  Rendered r = render(menu, Settings{}, FakeFileSystem{}, text, size_t{7});
  EXPECT_EQ(r.display.substr(0, 14), std::string("\x17kIR \x0FV01014\r\n", 14));
  EXPECT_EQ(r.display.substr(14, 1000), std::string(1000, 'x'));
  EXPECT_EQ(r.display[1014], '\x0B');

  // Without a text part the section is the whole file and nothing is patched.
  Rendered alone = render(menu);
  EXPECT_EQ(alone.display.substr(0, 12), "\x0B!|Y00000100");
}

TEST(RipSection, TallMenusLimitTheirCoordinates) {
  Settings settings;
  settings.RIP_BUTTONSPERLINE = 1;
  std::vector<Option> options;
  // 60 rows: Y = 1240, the frame ends at 1290 and the last button at 1255.
  for (int i = 0; i < 60; ++i) options.push_back({static_cast<uint16_t>(200 + i), 10, "Option"});
  CompiledMenu fits = makeMenu(0, options);
  EXPECT_FALSE(render(fits, settings).outcome.coordinatesLimited);

  for (int i = 0; i < 40; ++i) options.push_back({static_cast<uint16_t>(300 + i), 10, "Option"});
  CompiledMenu tall = makeMenu(0, options);
  Rendered r = render(tall, settings);
  EXPECT_TRUE(r.outcome.coordinatesLimited);
  // Never more digits than the field: the last button is written at 1295.
  std::string last = r.lines[r.lines.size() - 2];
  EXPECT_EQ(last, code(Level::SYSOP) +
                      ripButton(30, 1295, 608, 1295, 'O', 0, "", "Option            ", "O"));
}

}  // namespace plexbar
