/*
 * Renders small and very large menus through renderTextMenus and compares the resulting bytes with
 * sequences and offsets worked out by hand. The section starts are found first by searching for
 * their start byte, then turned into five digits and compared with the digits in the jump lines of
 * the header, so the expected header follows the actual layout. Later tests vary titles, colours
 * and help levels. The last two stretch the header until the farthest jump lands exactly on 99999,
 * then add a single byte to see the refusal.
 */
#include "text/text_renderer.h"

#include <optional>

#include <gtest/gtest.h>

#include "testsupport/display_bytes.h"
#include "text/display_codes.h"

namespace plexbar {

namespace {

// The title has five characters, so a render lengthens it to six. The menu passed in is changed,
// which is why the tests build a fresh one for each render.
CompiledMenu smallMenu() {
  CompiledMenu menu;
  menu.title = " MAIN";
  addOption(menu, optionOf("Read messages", Level::TWIT));
  addOption(menu, optionOf("Goodbye", Level::NORMAL, 0, 1u << 8));
  return menu;
}

// Where the sections begin: the section start bytes (no other 0x0B is
// written with these menus and settings).
std::vector<size_t> sectionStarts(const std::string& display) {
  std::vector<size_t> starts;
  // Searching on from `at + 1` steps past the byte just found; starting at `at` again would never
  // end.
  for (size_t at = display.find('\x0B'); at != std::string::npos; at = display.find('\x0B', at + 1))
    starts.push_back(at);
  return starts;
}

// Zero-padded to five places as in the jump lines: offset 38 gives "00038". The buffer holds at
// most seven digits and the terminator.
std::string digits(size_t offset) {
  char buf[8];
  snprintf(buf, sizeof buf, "%05zu", offset);
  return buf;
}

// Adds nine bytes to the tests: two for the jump code, five digits, and the line end. Three bytes
// of tests thus make a 12-byte line, and the five of the RIP-key line make 14.
std::string jumpLine(const std::string& tests, const std::string& digits) {
  return tests + "\x0FV" + digits + "\r\n";
}

// Renders a menu that must not be refused; the offset of the RIP-key jump.
std::optional<size_t> render(CompiledMenu& menu, Settings& settings, std::string& display,
                             bool ripJumpLine) {
  // Uses EXPECT, not ASSERT, because a GoogleTest ASSERT returns without a value and so cannot
  // stand in a function that returns one. Callers pass an empty display, since the jump offsets
  // are positions counted from its beginning.
  std::optional<size_t> ripJump;
  std::string err;
  EXPECT_TRUE(renderTextMenus(menu, settings, display, ripJumpLine, &ripJump, &err)) << err;
  return ripJump;
}

}  // namespace

// The header is 14 + 12 + 12 = 38 bytes: the RIP-key line, the REGULAR jump and the EXPERT jump.
// The NOVICE section follows directly and needs no jump of its own.
TEST(TextRenderer, DefaultHeader) {
  CompiledMenu menu = smallMenu();
  Settings settings;
  std::string display;
  std::optional<size_t> ripJump = render(menu, settings, display, true);

  std::vector<size_t> starts = sectionStarts(display);
  // Must be an ASSERT: the lines below index `starts` and would read past its end if a section
  // were missing.
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_EQ(starts[0], 38u);
  EXPECT_EQ(hexOf(display.substr(0, 38)),
            hexOf(fromHex("17 6B 49 52 20 0F 56 30 30 30 30 30 0D 0A") +
                  jumpLine(fromHex("17 48 52"), digits(starts[1])) +
                  jumpLine(fromHex("17 48 45"), digits(starts[2]))));
  // The digits follow five bytes of tests and the two-byte jump code. They still read 00000 here,
  // because the text renderer patches only the REGULAR and EXPERT jumps.
  EXPECT_EQ(ripJump, std::optional<size_t>(7));
  // 14 bytes of RIP-key line plus 5 lead to the REGULAR digits at 19; one 12-byte line further on,
  // the EXPERT digits stand at 31.
  EXPECT_EQ(display.substr(19, 5), digits(starts[1]));
  EXPECT_EQ(display.substr(31, 5), digits(starts[2]));
  // Each section ends with the end-of-display code right before the next.
  EXPECT_EQ(display.substr(starts[1] - 4, 4), "\x0FQ\r\n");
  EXPECT_EQ(display.substr(starts[2] - 4, 4), "\x0FQ\r\n");
  EXPECT_EQ(display.substr(display.size() - 4), "\x0FQ\r\n");
}

// Without the 14-byte RIP-key line the header shrinks to 24 bytes, and no offset is returned for
// later patching.
TEST(TextRenderer, WithoutTheRipLine) {
  CompiledMenu menu = smallMenu();
  Settings settings;
  std::string display;
  EXPECT_EQ(render(menu, settings, display, false), std::nullopt);
  std::vector<size_t> starts = sectionStarts(display);
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_EQ(starts[0], 24u);
  EXPECT_EQ(display.substr(0, 24),
            jumpLine("\x17HR", digits(starts[1])) + jumpLine("\x17HE", digits(starts[2])));
}

TEST(TextRenderer, AlternativeMenuLinesComeFirst) {
  CompiledMenu menu = smallMenu();
  Settings settings;
  settings.noMenuName[levelSlot(Level::TWIT)] = "TWIT";
  settings.hasMenu[levelSlot(Level::TWIT)] = 0;
  settings.noMenuName[levelSlot(Level::SYSOP)] = "WELCOME";
  settings.hasMenu[levelSlot(Level::SYSOP)] = 0;
  std::string display;
  std::optional<size_t> ripJump = render(menu, settings, display, true);

  // An alternative-menu line takes seven bytes plus the name: 11 for "TWIT" and 14 for "WELCOME".
  // These 25 bytes push the rest of the header back, so the digits expected at 7, 19 and 31 move
  // to 32, 44 and 56.
  EXPECT_EQ(hexOf(display.substr(0, 11)), "10 51 54 0F 53 54 57 49 54 0D 0A");
  EXPECT_EQ(display.substr(11, 14), "\x10QS\x0FSWELCOME\r\n");
  EXPECT_EQ(ripJump, std::optional<size_t>(7 + 11 + 14));
  std::vector<size_t> starts = sectionStarts(display);
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_EQ(starts[0], 38u + 11 + 14);
  EXPECT_EQ(display.substr(19 + 25, 5), digits(starts[1]));
  EXPECT_EQ(display.substr(31 + 25, 5), digits(starts[2]));
  // The two levels get no rows of their own.
  EXPECT_EQ(display.find("\x10QT\x16"), std::string::npos);
  // The trailing 0x16 tells a menu row from the header line of the same level, where 0x0F follows
  // the letter. NORMAL-style rows of a level that keeps its menu are searched for below as a
  // control.
  EXPECT_EQ(display.find("\x10QS\x16"), std::string::npos);
  EXPECT_NE(display.find("\x10QD\x16"), std::string::npos);
}

// Levels with help level REGULAR or EXPERT get a 12-byte jump line right after the general jump to
// that section, in the order of kDrawnLevels and not in the order the case lists them.
TEST(TextRenderer, LevelLinesJumpToTheirSection) {
  struct Case {
    std::string name;
    std::vector<int> regular, expert;
  } cases[] = {
      {"SYSOP and TWIT regular", {Level::SYSOP, Level::TWIT}, {}},
      {"NORMAL expert", {}, {Level::NORMAL}},
      {"every level expert",
       {},
       {Level::TWIT, -1, Level::DISGRACE, Level::LIMITED, Level::NORMAL, Level::WORTHY,
        Level::PRIVIL, Level::FAVORED, Level::EXTRA, Level::CLERK, Level::ASSTSYSOP, 9,
        Level::SYSOP, Level::HIDDEN}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CompiledMenu menu = smallMenu();
    Settings settings;
    for (int level : c.regular) settings.helpLevel[levelSlot(level)] = kRegular;
    for (int level : c.expert) settings.helpLevel[levelSlot(level)] = kExpert;
    std::string display;
    render(menu, settings, display, true);
    std::vector<size_t> starts = sectionStarts(display);
    ASSERT_EQ(starts.size(), 3u);

    // Builds the whole header from the section starts found in the output. A level set in the case
    // but absent from kDrawnLevels must therefore add no line.
    std::string expected = jumpLine("\x17kIR ", "00000") + jumpLine("\x17HR", digits(starts[1]));
    for (int level : kDrawnLevels)
      if (settings.helpLevel[levelSlot(level)] == kRegular)
        expected += jumpLine(std::string("\x10Q") + conditionLetter(level), digits(starts[1]));
    expected += jumpLine("\x17HE", digits(starts[2]));
    for (int level : kDrawnLevels)
      if (settings.helpLevel[levelSlot(level)] == kExpert)
        expected += jumpLine(std::string("\x10Q") + conditionLetter(level), digits(starts[2]));
    EXPECT_EQ(hexOf(display.substr(0, starts[0])), hexOf(expected));

    // Every section is drawn in full whatever the help levels.
    std::string regular = display.substr(starts[1], starts[2] - starts[1]);
    // A level that jumps on to REGULAR must still have its rows in the NOVICE section.
    EXPECT_NE(display.substr(starts[0], starts[1] - starts[0]).find("\x10QS\x16"),
              std::string::npos);
    EXPECT_NE(regular.find("\x10QS\x16"), std::string::npos);
  }
  // The header sizes the tables give.
  CompiledMenu menu = smallMenu();
  Settings settings;
  settings.helpLevel[levelSlot(Level::SYSOP)] = kRegular;
  settings.helpLevel[levelSlot(Level::TWIT)] = kRegular;
  std::string display;
  render(menu, settings, display, true);
  // Two level lines of 12 bytes lengthen the 38-byte header to 62. TWIT's line stands at 26 and
  // SYSOP's at 38, and both carry the digits of the REGULAR jump at 19.
  EXPECT_EQ(sectionStarts(display)[0], 62u);
  EXPECT_EQ(display.substr(38, 12), jumpLine("\x10QS", display.substr(19, 5)));
}

TEST(TextRenderer, ColoursOfTheMenusGroup) {
  CompiledMenu menu = smallMenu();
  menu.headerType = Group::M;
  Settings settings;
  settings.colorGroups[Group::M].OPTBACK = setAttributeCode(0x4E);
  settings.groupBackground[Group::M] = 0x30;
  std::string display;
  render(menu, settings, display, true);
  // The renderer copies the group's colours into the caller's settings, so the choice can be read
  // back after the call.
  EXPECT_EQ(settings.currentColors.OPTBACK, setAttributeCode(0x4E));
  EXPECT_NE(display.find(fromHex("16 01 4E FE")), std::string::npos);
  // The hot key R takes its background from the group: 0x30 gives attribute 3E here, and 0x10
  // gives 1E further down.
  EXPECT_NE(display.find(fromHex("16 01 3E 52")), std::string::npos);

  // A header type without a group keeps the start colours (HEADER 0x70,
  // left out like LOWSHADOW since it equals BODY) and group N's hot keys.
  menu = smallMenu();
  menu.headerType = 7;
  // Starts over, since the first render left group M's colours in currentColors and a header type
  // of 7 does not overwrite them.
  settings = Settings{};
  settings.colorGroups[Group::N].OPTBACK = setAttributeCode(0x4E);
  settings.groupBackground[Group::N] = 0x10;
  display.clear();
  render(menu, settings, display, true);
  EXPECT_EQ(settings.currentColors.HEADER, setAttributeCode(0x70));
  EXPECT_EQ(settings.currentColors.OPTBACK, setAttributeCode(0x7E));
  std::vector<std::string> lines = linesOf(display.substr(sectionStarts(display)[0]));
  EXPECT_NE(lines[1].find(fromHex("16 01 7E FE 16 01 70 20 20 B3 19 20 16")), std::string::npos)
      << hexOf(lines[1]);
  EXPECT_NE(display.find(fromHex("16 01 1E 52")), std::string::npos);
}

// The blank is added only below 255 characters, so the 255-character title stays odd. The
// 61-character one grows to 62, but the box shows its first 50: the blank and 49 letters.
TEST(TextRenderer, TitleMadeEvenAndCutForTheTitleBox) {
  struct Case {
    std::string title;
    std::string after;  // menu.title afterwards
    std::string field;  // what the title box shows
  } cases[] = {
      {" MAIN", " MAIN ", " MAIN "},
      {" MENU", " MENU ", " MENU "},
      {" ALL", " ALL", " ALL"},
      {" " + std::string(60, 'x'), " " + std::string(60, 'x') + " ", " " + std::string(49, 'x')},
      {std::string(255, 'y'), std::string(255, 'y'), std::string(50, 'y')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    CompiledMenu menu = smallMenu();
    menu.title = c.title;
    Settings settings;
    std::string display;
    render(menu, settings, display, true);
    EXPECT_EQ(menu.title, c.after);
    std::vector<std::string> lines = linesOf(display.substr(sectionStarts(display)[0]));
    EXPECT_NE(lines[1].find(c.field + fromHex("19 20")), std::string::npos) << hexOf(lines[1]);
    for (const std::string& line : lines)
      if (line.find("\x16\x03") == std::string::npos) {
        // Holds for long and short titles alike; lines containing the bytes 16 03 are left out of
        // the width check.
        EXPECT_EQ(screenColumns(line), 74) << hexOf(line);
      }
  }
}

namespace {

// `count` options for every level, key-less so that they share rows.
CompiledMenu manyOptions(int count) {
  CompiledMenu menu;
  menu.title = " BIG";
  for (int i = 0; i < count; ++i) addOption(menu, optionOf("Option", Level::TWIT));
  return menu;
}

// The farthest jump target of a run that is not refused: the end of the
// text part with the RIP-key jump, the EXPERT section's start without it.
std::optional<size_t> farthestTarget(int count, const Settings& settings, bool ripJumpLine) {
  // Works on its own menu and a copy of the settings, because rendering changes both and the
  // search calls this repeatedly.
  CompiledMenu menu = manyOptions(count);
  Settings copy = settings;
  std::string display;
  std::optional<size_t> ripJump;
  std::string err;
  if (!renderTextMenus(menu, copy, display, ripJumpLine, &ripJump, &err)) return std::nullopt;
  return ripJumpLine ? display.size() : sectionStarts(display)[2];
}

// Alternative-menu lines (8 to 107 bytes each) that lengthen the header by
// `extra` bytes.
void lengthenHeader(Settings& settings, size_t extra) {
  // A line is seven bytes plus a name of 1 to 100 characters, so `extra` must be 0 or at least 8.
  // A rest of 1 to 7 bytes could not be filled, so the line before it is shortened: 110 becomes
  // 102 + 8, not 107 + 3.
  for (int level : kDrawnLevels) {
    if (extra == 0) break;
    size_t line = std::min<size_t>(extra, 107);
    if (extra - line > 0 && extra - line < 8) line = extra - 8;
    settings.noMenuName[levelSlot(level)] = std::string(line - 7, 'X');
    extra -= line;
  }
  ASSERT_EQ(extra, 0u);
}

// Settings whose farthest jump target, for the largest menu that still
// fits, is exactly 99999; `count` receives the menu's option count.
Settings atTheLimit(bool ripJumpLine, int* count) {
  Settings settings;
  int low = 1, high = 255;  // the largest count whose target leaves room for one line
  while (low < high) {
    // Rounds up so that `low = mid` makes progress: with 5 and 6 left, rounding down would try 5
    // forever. A refused render counts as too large.
    int mid = (low + high + 1) / 2;
    std::optional<size_t> target = farthestTarget(mid, settings, ripJumpLine);
    if (target && *target <= kLargestJumpTarget - 8)
      low = mid;
    else
      high = mid - 1;
  }
  *count = low;
  size_t target = *farthestTarget(low, settings, ripJumpLine);
  // The gap must fit into eleven lines of full length, 1177 bytes.
  EXPECT_LE(kLargestJumpTarget - target, 11u * 107);
  lengthenHeader(settings, kLargestJumpTarget - target);
  return settings;
}

}  // namespace

// With the RIP-key jump the end of the text part is itself a target, so the whole text may take
// 99999 bytes and no more.
TEST(TextRenderer, RefusesJumpsBeyondFiveDigitsWithTheRipLine) {
  int count = 0;
  Settings settings = atTheLimit(true, &count);
  CompiledMenu menu = manyOptions(count);
  std::string display;
  std::optional<size_t> ripJump = render(menu, settings, display, true);
  EXPECT_EQ(display.size(), 99999u);
  ASSERT_TRUE(ripJump);
  EXPECT_EQ(display.substr(*ripJump, 5), "00000");

  // TWIT already has a line by now, so one more character adds exactly one byte, giving 100000.
  settings.noMenuName[levelSlot(Level::TWIT)] += "X";
  menu = manyOptions(count);
  display.clear();
  std::string err;
  EXPECT_FALSE(renderTextMenus(menu, settings, display, true, &ripJump, &err)) << "not refused";
  EXPECT_EQ(err, "the text menus take 100000 bytes; the host's jumps reach at most 99999");
}

// Only the start of the EXPERT section has to stay within five digits here; the section itself may
// run past 100000 bytes.
TEST(TextRenderer, WithoutTheRipLineOnlyTheExpertSectionMustBeReached) {
  int count = 0;
  Settings settings = atTheLimit(false, &count);
  CompiledMenu menu = manyOptions(count);
  std::string display;
  render(menu, settings, display, false);
  std::vector<size_t> starts = sectionStarts(display);
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_EQ(starts[2], 99999u);
  EXPECT_GT(display.size(), 100000u);
  EXPECT_NE(display.find("\x17HE\x0FV99999\r\n"), std::string::npos);

  settings.noMenuName[levelSlot(Level::TWIT)] += "X";
  menu = manyOptions(count);
  std::string refused;
  std::optional<size_t> ripJump;
  std::string err;
  EXPECT_FALSE(renderTextMenus(menu, settings, refused, false, &ripJump, &err)) << "not refused";
  // The message reports the size of the whole text part, one byte more than the accepted run,
  // although the refusal comes from the EXPERT start moving to 100000.
  EXPECT_EQ(err, "the text menus take " + std::to_string(display.size() + 1) +
                     " bytes; the host's jumps reach at most 99999");
}

}  // namespace plexbar
