/*
 * Checks the bytes that section drawing appends to a display string, for menus and settings built
 * in memory. The settings say which levels have a menu, a menu and its options are added, one
 * section is drawn, and the result is split into lines or compared as hex. Most tests go through a
 * helper that starts with an empty colour cache, so their sections don't depend on each other; the
 * cache test keeps one canvas across two sections. Byte counts in the expected strings follow from
 * the default colours and box characters.
 */
#include "text/section_drawing.h"

#include <gtest/gtest.h>

#include "testsupport/display_bytes.h"
#include "text/display_codes.h"

namespace plexbar {

namespace {

// Settings with a text menu for the given levels only, and the colours of
// group N in force.
Settings menusFor(std::initializer_list<int> levels) {
  Settings settings;
  settings.hasMenu.fill(0);
  for (int level : levels) settings.hasMenu[levelSlot(level)] = 1;
  // Drawing reads box and text colours from currentColors only. The hot keys' background comes
  // from groupBackground by header type, so this copy doesn't change it.
  settings.currentColors = settings.colorGroups[Group::N];
  return settings;
}

// The cache starts empty, so the first colour is written whatever its value, and a result can be
// compared without knowing what was drawn before it.
std::string drawOne(const CompiledMenu& menu, const Settings& settings, SectionLevel level,
                    const std::string& title = " MAIN ") {
  std::string display;
  TextCanvas canvas{display, menu, settings, title, ""};
  drawSection(canvas, level);
  return display;
}

// The option rows of a section: the lines that begin with a level test.
std::vector<std::string> optionRows(const std::string& section) {
  // This works because the level test comes before the left margin. Title box, box top and footer
  // lines begin with the margin, or with the section start byte, and drop out.
  std::vector<std::string> rows;
  for (const std::string& line : linesOf(section))
    if (line.rfind("\x10Q", 0) == 0) rows.push_back(line);
  return rows;
}

// Row close with the default colours, after the last cell or the filler.
const std::string kRowClose = fromHex("16 01 7F B3 16 01 70 20 16 01 10 88 DD 16 07");

// The size is tested first: without that, the unsigned subtraction would wrap round for a tail
// longer than the string.
bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// One-letter texts keep the cells easy to predict; from the 27th option on the letters repeat.
// None of the options needs keys, so they share rows until a row is full.
CompiledMenu plainOptions(int count, int minPriv = Level::NORMAL) {
  CompiledMenu menu;
  menu.title = " MAIN ";
  for (int i = 0; i < count; ++i)
    addOption(menu, optionOf(std::string(1, static_cast<char>('A' + i % 26)), minPriv));
  return menu;
}

}  // namespace

// Pins a whole section byte for byte: three plain options fill a novice row of 3 cells of 20
// columns, and the one with a key gets a row behind its own test. Bit 8 of the keys gives the
// letter A (41) in that test.
TEST(SectionDrawing, WorkedNoviceSection) {
  CompiledMenu menu;
  addOption(menu, optionOf("Read messages", Level::NORMAL));
  addOption(menu, optionOf("Files area", Level::NORMAL, 101));
  addOption(menu, optionOf("Goodbye", Level::NORMAL));
  addOption(menu, optionOf("Sysop chat", Level::NORMAL, 301, 1u << 8));
  Settings settings = menusFor({Level::NORMAL});

  // The frame colour is written in full for every row, since the shadow colour that closes a row
  // differs from it. LOWSHADOW equals BODY (16 01 70) here, so the option box top goes straight
  // from its blank to the corner DA, while the footer, which bypasses the cache, writes 16 01 70
  // again before C0.
  const std::string frameOpen = "16 01 10 80 19 20 08 16 01 10 8F DE 16 01 70 ";
  const std::string close = " 16 01 10 88 DD 16 07 0D 0A ";
  std::string expected =
      fromHex("0B " + frameOpen + "19 20 05 DA 19 C4 37 16 01 7F BF 20 20" + close + frameOpen +
              "20 20 16 01 7E FE 16 01 70 20 20 B3 16 01 7E 19 20 16 20 4D 41 49 4E 20 19 20 1B 16 "
              "01 7F B3 20 20" +
              close + frameOpen + "19 20 05 C0 16 01 7F 19 C4 37 D9 20 20" + close + frameOpen +
              "20 DA 19 C4 3C 16 01 7F BF 20" + close + "10 51 4E " + frameOpen +
              "20 B3 16 01 7E 52 16 01 70 65 61 64 20 6D 65 73 73 61 67 65 73 20 20 20 20 20 20 20 "
              "16 01 7A 46 16 01 70 69 6C 65 73 20 61 72 65 61 20 20 20 20 20 20 20 20 20 20 "
              "16 01 7E 47 16 01 70 6F 6F 64 62 79 65 20 20 20 20 20 20 20 20 20 20 20 20 20 "
              "16 01 7F B3 16 01 70 20" +
              close + "10 51 4E 17 6B 49 41 20 " + frameOpen +
              "20 B3 16 01 7D 53 16 01 70 79 73 6F 70 20 63 68 61 74 "
              "20 20 20 20 20 20 20 20 20 20 19 20 28 16 01 7F B3 16 01 70 20" +
              close + frameOpen + "20 16 01 70 C0 16 01 7F 19 C4 3C D9 20" + close + frameOpen +
              "56 6F 72 6E 6B 65 6C 20 44 65 73 69 67 6E 19 20 07 53 65 6C 65 63 74 3A 20 19 20 19 "
              "06 14 20 20 "
              "16 01 10 88 DD 16 07 16 01 10 80 0D 0A "
              "16 03" +
              [] {
                std::string s;
                // 38 steps to the right: margin 8, edge 1, credit 14, blanks 7 and the 8 columns
                // of the prompt. The cursor has first gone up a row, as the prompt row ended with
                // a line end.
                for (int i = 0; i < 38; ++i) s += " 16 06";
                return s;
              }() +
              " 16 01 10 8F 0F 51 0D 0A");

  EXPECT_EQ(hexOf(drawOne(menu, settings, SectionLevel::NOVICE)), hexOf(expected));
}

// The margin and the footer change the colour on screen behind the cache's
// back, so a colour equal to the cached one is left out after them.
TEST(SectionDrawing, CacheIgnoresMarginAndFooterAndOutlivesSections) {
  CompiledMenu menu = plainOptions(1);
  Settings settings = menusFor({Level::NORMAL});
  const std::string margin = kLeftMargin;

  // Defaults: the footer ends on the input colour, which equals
  // HIGHSHADOWFG; the cache never saw it, so the next section writes it.
  std::string display;
  TextCanvas canvas{display, menu, settings, " MAIN ", ""};
  drawSection(canvas, SectionLevel::NOVICE);
  size_t regular = display.size();
  drawSection(canvas, SectionLevel::REGULAR);
  // 13 bytes: section start 1, margin 7, colour 4, edge 1. The cache still holds the shadow colour
  // of the last row close, so the frame colour is written although the footer has just set the
  // same one on screen.
  EXPECT_EQ(hexOf(display.substr(regular, 13)), hexOf("\x0B" + margin + kInputColor + "\xDE"));

  // HIGHSHADOWFG equal to the shadow colour closing every row: left out
  // after each margin, also at the start of the next section.
  settings.currentColors.HIGHSHADOWFG = kShadowColor;
  display.clear();
  // Without this the shadow colour would still be cached from the sections above, and the first
  // row would leave it out too.
  canvas.lastColor.clear();
  drawSection(canvas, SectionLevel::NOVICE);
  regular = display.size();
  drawSection(canvas, SectionLevel::REGULAR);
  std::vector<std::string> lines = linesOf(display);
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(hexOf(lines[0].substr(0, 13)),
            hexOf("\x0B" + margin + kShadowColor + "\xDE"));  // first use
  EXPECT_EQ(hexOf(lines[1].substr(0, 8)), hexOf(margin + "\xDE"));
  EXPECT_EQ(hexOf(lines[4].substr(3, 8)), hexOf(margin + "\xDE"));  // after the level test
  // Only start byte, margin and edge, 9 bytes: the last row close left the shadow colour cached
  // and the footer didn't change that.
  EXPECT_EQ(hexOf(display.substr(regular, 9)), hexOf("\x0B" + margin + "\xDE"));
  // The footer writes it all the same.
  EXPECT_EQ(hexOf(lines[5].substr(0, 12)), hexOf(margin + kShadowColor + "\xDE"));
}

TEST(SectionDrawing, HeaderTypeThreeHasNoTitleBoxForNovices) {
  CompiledMenu menu = plainOptions(1);
  menu.headerType = 3;
  Settings settings = menusFor({Level::NORMAL});
  // The single blank before the corner DA tells the option box from the title box, which has a
  // repeat of 5 blanks there.
  const std::string optionBoxTop = fromHex("0B 16 01 10 80 19 20 08 16 01 10 8F DE 16 01 70 20 DA");

  std::string novice = drawOne(menu, settings, SectionLevel::NOVICE);
  EXPECT_EQ(hexOf(novice.substr(0, optionBoxTop.size())), hexOf(optionBoxTop));
  EXPECT_EQ(linesOf(novice).size(), 5u);  // box top, one row, footer
  for (SectionLevel level : {SectionLevel::REGULAR, SectionLevel::EXPERT}) {
    std::vector<std::string> lines = linesOf(drawOne(menu, settings, level));
    EXPECT_NE(lines[1].find(" MAIN "), std::string::npos);
  }
  // Only the value 3 drops the box, and only for novices; the next header type shows it again.
  menu.headerType = 4;
  EXPECT_NE(linesOf(drawOne(menu, settings, SectionLevel::NOVICE))[1].find(" MAIN "),
            std::string::npos);
}

// A row holds 60 columns of cells: 3 of 20 for novices, 20 of 3 otherwise. The filler is (3 -
// cells) * 20 for novices, so 1 cell leaves 40 (28 hex), and (19 - cells) * 3 plus three plain
// blanks for regulars, so 1 cell leaves 54 (36 hex) and 19 leave a repeat of 0. A full row closes
// at once, without filler.
TEST(SectionDrawing, RowsFillAndComplete) {
  const std::string blank2 = "  ";
  struct Case {
    SectionLevel level;
    int options;
    size_t rows;
    std::string lastRowEnd;  // before the row close
  } cases[] = {
      {SectionLevel::NOVICE, 1, 1, blank2 + fromHex("19 20 28")},
      {SectionLevel::NOVICE, 2, 1, blank2 + fromHex("19 20 14")},
      {SectionLevel::NOVICE, 3, 1, std::string(17, ' ') + blank2},
      {SectionLevel::NOVICE, 4, 2, blank2 + fromHex("19 20 28")},
      {SectionLevel::REGULAR, 1, 1, blank2 + fromHex("19 20 36") + "   "},
      {SectionLevel::REGULAR, 19, 1, blank2 + fromHex("19 20 00") + "   "},
      {SectionLevel::REGULAR, 20, 1, fromHex("16 01 70") + blank2},
      {SectionLevel::REGULAR, 21, 2, blank2 + fromHex("19 20 36") + "   "},
  };
  Settings settings = menusFor({Level::NORMAL});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.options) +
                 (c.level == SectionLevel::NOVICE ? " novice" : " regular"));
    std::string section = drawOne(plainOptions(c.options), settings, c.level);
    std::vector<std::string> rows = optionRows(section);
    // Stops here on a wrong count, since back() below needs at least one row.
    ASSERT_EQ(rows.size(), c.rows);
    EXPECT_TRUE(endsWith(rows.back(),
                         c.lastRowEnd + fromHex("16 01 7F B3 16 01 70 20 16 01 10 88 DD 16 07")))
        << hexOf(rows.back());
    for (const std::string& line : linesOf(section))
      if (line.find("\x16\x03") == std::string::npos) {
        // Margin 8, two frame edges, two blanks, two box edges and 60 inside make 74. The line
        // with the cursor movements is skipped, as it draws no row.
        EXPECT_EQ(screenColumns(line), 74) << hexOf(line);
      }
  }
}

// A keyed option closes the row in progress and takes one alone, and the next plain option opens a
// new one. So seven options give six rows: only Four and Five share.
TEST(SectionDrawing, KeyRowsStandAlone) {
  // keyed, plain, keyed; then plain, plain, keyed, plain
  CompiledMenu menu;
  addOption(menu, optionOf("One", Level::NORMAL, 0, 1u << 0));
  addOption(menu, optionOf("Two", Level::NORMAL));
  // Two bits give two letters in one key test: bit 1 is 2 and bit 9 is B.
  addOption(menu, optionOf("Three", Level::NORMAL, 0, (1u << 1) | (1u << 9)));
  addOption(menu, optionOf("Four", Level::NORMAL));
  addOption(menu, optionOf("Five", Level::NORMAL));
  addOption(menu, optionOf("Six", Level::NORMAL, 0, 1u << 31));
  addOption(menu, optionOf("Seven", Level::NORMAL));
  Settings settings = menusFor({Level::NORMAL});

  struct Expected {
    std::string tests;
    char hotKey;
    std::string filler;
  };
  const std::vector<Expected> novice = {
      {"\x10QN\x17kI1 ", 'O', fromHex("19 20 28")},  {"\x10QN", 'T', fromHex("19 20 28")},
      {"\x10QN\x17kI2B ", 'T', fromHex("19 20 28")}, {"\x10QN", 'F', fromHex("19 20 14")},
      {"\x10QN\x17kIX ", 'S', fromHex("19 20 28")},  {"\x10QN", 'S', fromHex("19 20 28")},
  };
  // Four and Five leave (19 - 2) * 3 = 51 blanks, 33 hex; the other rows hold one cell and leave
  // 54.
  const std::vector<Expected> regular = {
      {"\x10QN\x17kI1 ", 'O', fromHex("19 20 36") + "   "},
      {"\x10QN", 'T', fromHex("19 20 36") + "   "},
      {"\x10QN\x17kI2B ", 'T', fromHex("19 20 36") + "   "},
      {"\x10QN", 'F', fromHex("19 20 33") + "   "},
      {"\x10QN\x17kIX ", 'S', fromHex("19 20 36") + "   "},
      {"\x10QN", 'S', fromHex("19 20 36") + "   "},
  };
  for (auto [level, expected] :
       {std::pair{SectionLevel::NOVICE, novice}, std::pair{SectionLevel::REGULAR, regular}}) {
    std::vector<std::string> rows = optionRows(drawOne(menu, settings, level));
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(hexOf(rows[i]));
      // Both tests stand before the margin, so they cover the row from its first column.
      const std::string firstCell = expected[i].tests + kLeftMargin;
      EXPECT_EQ(rows[i].substr(0, firstCell.size()), firstCell);
      // The first B3 is the left box edge; the three bytes after it are the hot key's colour, then
      // comes the key.
      EXPECT_EQ(rows[i][rows[i].find('\xB3') + 4], expected[i].hotKey);
      EXPECT_TRUE(endsWith(rows[i], expected[i].filler + kRowClose));
      EXPECT_EQ(screenColumns(rows[i]), 74);
    }
  }
}

// The first level sees one option, the other two see two each. As the count is the same, the last
// level's rows are a copy of the block before with only the level letter changed.
TEST(SectionDrawing, LevelsGetTheirOwnRows) {
  CompiledMenu menu;
  addOption(menu, optionOf("Everyone", Level::TWIT));
  addOption(menu, optionOf("Hidden", Level::HIDDEN));
  addOption(menu, optionOf("Normal up", Level::NORMAL));
  addOption(menu, optionOf("", Level::TWIT));  // not shown
  // Slots count from 1, so this is the option just added. Clearing the text here makes it empty
  // whatever the helpers made of it.
  menu.option(4).text.clear();
  Settings settings = menusFor({Level::TWIT, Level::NORMAL, Level::SYSOP});
  settings.hasMenu[levelSlot(Level::HIDDEN)] = 1;  // never drawn all the same

  std::vector<std::string> rows = optionRows(drawOne(menu, settings, SectionLevel::NOVICE));
  ASSERT_EQ(rows.size(), 3u);
  const struct {
    char letter;
    std::string filler;
  } expected[] = {
      {'T', fromHex("19 20 28")}, {'N', fromHex("19 20 14")}, {'S', fromHex("19 20 14")}};
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].substr(0, 3), std::string("\x10Q") + expected[i].letter);
    EXPECT_TRUE(endsWith(rows[i], expected[i].filler + kRowClose)) << hexOf(rows[i]);
    EXPECT_EQ(rows[i].find("Hidden"), std::string::npos);
  }
  // The hot key is parted from the rest of the text by a colour code, so the search begins at the
  // second letter.
  EXPECT_NE(rows[2].find("veryone"), std::string::npos);
  EXPECT_NE(rows[2].find("ormal up"), std::string::npos);
}

// A run's screen count takes the rows from the drawing: they must be the
// rows the count would find, at every level with a menu, key rows and
// levels that see the same options included.
TEST(SectionDrawing, TheRowsDrawnAreTheRowsCounted) {
  // Nine options fill three novice rows exactly but leave a regular row open, which the keyed
  // option must complete first. Both ways into a key row are counted.
  CompiledMenu menu = plainOptions(9, Level::TWIT);
  addOption(menu, optionOf("Keyed", Level::NORMAL, 0, 1u << 8));
  addOption(menu, optionOf("Sysop only", Level::SYSOP));
  const Settings settings = menusFor({Level::TWIT, Level::NORMAL, Level::WORTHY, Level::SYSOP});
  for (SectionLevel section : {SectionLevel::NOVICE, SectionLevel::REGULAR, SectionLevel::EXPERT}) {
    std::string display;
    TextCanvas canvas{display, menu, settings, " MAIN ", ""};
    // Drawing returns the rows it wrote; the count below walks the same options with drawing off.
    const std::array<int, kLevelSlots> drawn = drawSection(canvas, section);
    const std::array<int, kLevelSlots> counted = sectionRowsByLevel(menu, settings, section);
    for (int level : kDrawnLevels) {
      if (settings.hasMenu[levelSlot(level)] != 1) continue;
      EXPECT_EQ(drawn[levelSlot(level)], counted[levelSlot(level)])
          << "level " << level << ", section " << static_cast<int>(section);
    }
  }
  // With the six shared rows, 6 + 3 = 9 against 6 + 5 = 11: the keyed option and the one after it
  // add a row each. This fails if both counts were alike but blind to the levels.
  EXPECT_LT(sectionRowsAt(menu, settings, SectionLevel::NOVICE, Level::TWIT),
            sectionRowsAt(menu, settings, SectionLevel::NOVICE, Level::SYSOP));
}

// A level test is written only when a row opens, so a level that sees no option leaves no bytes.
// Expert sections skip the option rows even for a full menu.
TEST(SectionDrawing, EmptyMenusAndExpertSectionHaveNoRows) {
  Settings settings = menusFor({Level::TWIT, Level::NORMAL, Level::SYSOP});
  CompiledMenu empty;
  CompiledMenu full = plainOptions(5, Level::TWIT);
  for (auto [menu, level] :
       {std::pair{&empty, SectionLevel::NOVICE}, std::pair{&empty, SectionLevel::REGULAR},
        std::pair{&full, SectionLevel::EXPERT}}) {
    std::string section = drawOne(*menu, settings, level);
    EXPECT_EQ(section.find("\x10Q"), std::string::npos);
    EXPECT_EQ(linesOf(section).size(), 7u);  // title box, box top, footer
    EXPECT_EQ(section.substr(section.size() - 4), "\x0FQ\r\n");
  }
}

TEST(SectionDrawing, HotKeyColours) {
  Settings settings;
  // Five different backgrounds, so each result shows which group was read. The foreground is added
  // to it: 10 + 0A hex gives 1A, and header type 7 falls back to the first entry, giving 10 + 0D =
  // 1D.
  settings.groupBackground = {0x10, 0x20, 0x30, 0x40, 0x00};
  struct Case {
    uint16_t headerType;
    uint16_t command;
    std::string expected;
  } cases[] = {
      {0, 101, "16 01 1A"}, {0, 301, "16 01 1D"}, {0, 0, "16 01 1E"},   {0, 102, "16 01 1E"},
      {2, 101, "16 01 3A"}, {4, 0, "16 01 0E"},   {7, 301, "16 01 1D"},  // no group: that of N
  };
  for (const Case& c : cases)
    EXPECT_EQ(hexOf(hotKeyColor(hotKeyBackground(settings, c.headerType), c.command)), c.expected)
        << c.headerType << " " << c.command;

  // Drawn raw, not in the attribute-code form of the configured colours.
  CompiledMenu menu;
  addOption(menu, optionOf("Files", Level::NORMAL, 101));
  addOption(menu, optionOf("Chat", Level::NORMAL, 301));
  settings.hasMenu.fill(0);
  settings.hasMenu[levelSlot(Level::NORMAL)] = 1;
  // The second cell follows one that left LBACK in force, yet its key still gets a colour code
  // because that colour differs. LBACK stays 16 01 70 since it comes from currentColors, not from
  // the changed backgrounds.
  std::string row = optionRows(drawOne(menu, settings, SectionLevel::REGULAR))[0];
  EXPECT_NE(row.find(fromHex("16 01 1A 46 16 01 70 20 20 16 01 1D 43")), std::string::npos)
      << hexOf(row);
}

// The left pad is 25 less half the title's length, and the right pad takes the rest of 55. An
// empty title gives 25 and 30 (19 and 1E hex), six characters 22 and 27, fifty 0 and 5; the repeat
// code is written even for 0.
TEST(SectionDrawing, TitleFieldIsCentredInFiftyFiveColumns) {
  CompiledMenu menu;
  Settings settings = menusFor({});
  const struct {
    std::string title;
    std::string pads;
  } cases[] = {
      {"", "19 20 19 19 20 1E"},
      {" MAIN ", "19 20 16 20 4D 41 49 4E 20 19 20 1B"},
      {std::string(50, 'x'), "19 20 00 " +
                                 [] {
                                   std::string s;
                                   for (int i = 0; i < 50; ++i) s += "78 ";
                                   return s;
                                 }() +
                                 "19 20 05"},
  };
  for (const auto& c : cases) {
    std::string titleRow = linesOf(drawOne(menu, settings, SectionLevel::EXPERT, c.title))[1];
    EXPECT_NE(titleRow.find(fromHex("16 01 7E " + c.pads + " 16 01 7F B3")), std::string::npos)
        << hexOf(titleRow);
    EXPECT_EQ(screenColumns(titleRow), 74);
  }
}

TEST(SectionDrawing, FooterUsesTheConfiguredTimeField) {
  Settings settings = menusFor({});
  // Eight blanks keep the row at 74 columns. The expected ten are these and the two that follow
  // the time field.
  settings.timeField = std::string(8, ' ');
  std::string footer;
  writeFooter(footer, settings);
  std::vector<std::string> lines = linesOf(footer);
  // Box bottom, prompt row and cursor row; only the first two have a width to check.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[1].find("Select: " + fromHex("19 20 19") + std::string(10, ' ') + kShadowColor),
            std::string::npos);
  EXPECT_EQ(screenColumns(lines[0]), 74);
  EXPECT_EQ(screenColumns(lines[1]), 74);
}

}  // namespace plexbar
