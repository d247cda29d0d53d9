/*
 * Checks what a reading of the configuration changes and prints, by running readConfiguration over
 * short texts held in a fake file system. readFile gives a text to the reader with fresh settings,
 * describe turns settings and switches into "name value" strings, and changesFrom keeps those that
 * the defaults do not have. check then compares that list and the console text in full, so an
 * extra effect fails as surely as a missing one. Tests that need faults, a missing file or
 * settings away from their defaults call the reader themselves.
 */
#include "config/config_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/run_error.h"
#include "testsupport/fake_console.h"
#include "testsupport/fake_file_system.h"

namespace plexbar {

namespace {

using Changes = std::vector<std::string>;

// Indexed by colour group, so the order must be that of the groups in Settings. The names serve
// twice: as labels in describe and as the prefixes of the keywords the tests write.
const char* const kGroupNames[kColorGroups] = {"N", "M", "F", "C", "CH"};

// Printable ASCII in quotes, anything else as hex bytes.
std::string shown(const std::string& bytes) {
  // Holds for either signedness of char: a byte such as 0xC9 is negative and fails the first test,
  // or is 201 and fails the second. An empty string counts as printable and is shown as two
  // quotes.
  bool printable =
      std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
  if (printable) return "\"" + bytes + "\"";
  std::string out;
  // One unprintable byte puts the whole string in hex, so the colour 0x21 appears as 16 01 21 and
  // not as "!". The loop variable must be unsigned: a negative char would be widened and 9E would
  // print as FFFFFF9E, cut to FFF by the buffer.
  for (unsigned char c : bytes) {
    char hex[4];
    snprintf(hex, sizeof hex, "%02X", c);
    out += (out.empty() ? "" : " ") + std::string(hex);
  }
  return out;
}

// Every member of the settings and switches as "name value".
std::vector<std::string> describe(const Settings& s, const OutputSwitches& sw) {
  // The names must differ from one another, because changesFrom compares whole "name value"
  // strings and does not look at their positions. A member not added here could change without any
  // test that uses the list noticing.
  std::vector<std::string> out;
  auto add = [&](const std::string& name, const std::string& value) {
    out.push_back(name + " " + value);
  };
  auto colours = [&](const std::string& p, const ColorGroup& c) {
    add(p + "OPTBACK", shown(c.OPTBACK));
    add(p + "LBACK", shown(c.LBACK));
    add(p + "HEADER", shown(c.HEADER));
    add(p + "HIGHSHADOW", shown(c.HIGHSHADOW));
    add(p + "LOWSHADOW", shown(c.LOWSHADOW));
    add(p + "BODY", shown(c.BODY));
    add(p + "HIGHSHADOWFG", shown(c.HIGHSHADOWFG));
  };
  for (int g = 0; g < kColorGroups; ++g) {
    std::string p = std::string(kGroupNames[g]) + ".";
    colours(p, s.colorGroups[g]);
    char hex[4];
    // Hex shows the background colour as the first digit: colour 1 is held as 10, colour 15 as F0.
    snprintf(hex, sizeof hex, "%02X", s.groupBackground[g]);
    add(p + "groupBackground", hex);
    const RipColorGroup& r = s.ripColorGroups[g];
    const std::pair<const char*, uint8_t> rip[] = {{"BUTTONTEXT", r.BUTTONTEXT},
                                                   {"BUTTONSHADOW", r.BUTTONSHADOW},
                                                   {"BUTTONINVSHADOW", r.BUTTONINVSHADOW},
                                                   {"BUTTONCOL", r.BUTTONCOL},
                                                   {"INVSHADOW", r.INVSHADOW},
                                                   {"NORMALSHADOW", r.NORMALSHADOW},
                                                   {"BACKGROUND", r.BACKGROUND},
                                                   {"MENUFORE", r.MENUFORE},
                                                   {"MENUNORMALSHADOW", r.MENUNORMALSHADOW},
                                                   {"MENUINVSHADOW", r.MENUINVSHADOW},
                                                   {"HEADERTEXT", r.HEADERTEXT},
                                                   {"HEADERCOLOR", r.HEADERCOLOR}};
    for (const auto& [name, value] : rip) add(p + "RIP." + name, std::to_string(value));
  }
  // No expected list has a "current." entry, so a reading that touched the current colours would
  // fail its case.
  colours("current.", s.currentColors);
  add("DELIM1", shown(s.DELIM1));
  add("DELIM2", shown(s.DELIM2));
  add("CORNER1", shown(s.CORNER1));
  add("CORNER2", shown(s.CORNER2));
  add("CORNER3", shown(s.CORNER3));
  add("CORNER4", shown(s.CORNER4));
  add("symbol", shown(s.symbol));
  add("timeField", shown(s.timeField));
  add("RIPKEY", shown(s.RIPKEY));
  add("RIP_HEADERFONT", std::to_string(s.RIP_HEADERFONT));
  add("RIP_HEADFONTSIZE", std::to_string(s.RIP_HEADFONTSIZE));
  add("RIP_BUTTONFONT", std::to_string(s.RIP_BUTTONFONT));
  add("RIP_BUTTFONTSIZE", std::to_string(s.RIP_BUTTFONTSIZE));
  add("RIP_BUTTONSPERLINE", std::to_string(s.RIP_BUTTONSPERLINE));
  add("RIP_ICONSPERLINE", std::to_string(s.RIP_ICONSPERLINE));
  for (int level = kLowestLevel; level <= kHighestLevel; ++level) {
    // A level without a name is labelled with its number, which keeps its entries apart from those
    // of the other unnamed levels.
    std::string p = *levelName(level) ? levelName(level) : std::to_string(level);
    add(p + ".helpLevel", shown(s.helpLevel[levelSlot(level)]));
    add(p + ".hasMenu", std::to_string(s.hasMenu[levelSlot(level)]));
    add(p + ".noMenuName", shown(s.noMenuName[levelSlot(level)]));
  }
  add("DO_ANSI", std::to_string(sw.DO_ANSI));
  add("DO_RIP", std::to_string(sw.DO_RIP));
  return out;
}

// What differs from the defaults, sorted.
Changes changesFrom(const Settings& s, const OutputSwitches& sw) {
  // An entry missing from the default list means that its value changed, and it carries the new
  // value only. A member that is set to its default, or changed and then set back, leaves no
  // trace; tests that care about that start from other values or look at the settings directly.
  std::vector<std::string> before = describe(Settings{}, OutputSwitches{});
  Changes changes;
  for (const std::string& entry : describe(s, sw))
    if (std::find(before.begin(), before.end(), entry) == before.end()) changes.push_back(entry);
  std::sort(changes.begin(), changes.end());
  return changes;
}

// The settings are kept beside the changes so that a test can look at a value that equals its
// default, which the changes leave out.
struct Outcome {
  std::string console;
  Changes changes;
  Settings settings;
};

// Reads `contents` as plexbars.cfg through the fake file system.
Outcome readFile(const std::string& contents, const std::string& name = "plexbars.cfg") {
  FakeFileSystem fs;
  fs.addFile(name, contents);
  Outcome o;
  // The console writes straight into the outcome's string, so the printed text is there as soon as
  // the reading returns.
  FakeConsole console{&o.console};
  OutputSwitches switches;
  readConfiguration(fs, console, o.settings, switches);
  o.changes = changesFrom(o.settings, switches);
  return o;
}

struct Case {
  const char* file;
  std::string console;  // after "reading plexbars.cfg"
  Changes changes;      // any order
};

// Both lists are sorted before they are compared, so a case may name its changes in any order. The
// heading line is added here and must not be repeated in a case.
void check(const Case& c) {
  Outcome o = readFile(c.file);
  EXPECT_EQ(o.console, "reading plexbars.cfg\n" + c.console) << c.file;
  Changes expected = c.changes;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(o.changes, expected) << c.file;
}

// The console form of a line's warning. Line numbers start at 1 and count blank and comment lines
// too.
std::string warning(int line, const std::string& text) {
  return "plexbar: plexbars.cfg line " + std::to_string(line) + ": warning: " + text + "\n";
}

}  // namespace

// A text colour is 16 01 and an attribute byte, background times 16 plus foreground. Here 1 and 15
// give 0x1F, which is written as 10 followed by the byte plus 0x80, hence 10 9F. The same happens
// to 30 (10 9E), while 33 stands as the single byte 21.
TEST(ConfigReader, WorkedExample) {
  check(
      {"; colours of the main menus\r\n"
       "NBACKGROUND 1\r\n"
       "NFOREGROUND 15\r\n"
       "DELIM1 '+'\r\n"
       "TWIT_EXPERT\r\n"
       "NO_DISGRACE\r\n"
       "NO_RIP\r\n",
       "TWIT users get level EXPERT\n"
       "No Menu for Disgrace \n"
       "DISGRACE\n"
       "processing only ANSI/AVATAR menus\n",
       {"N.groupBackground 10", "N.BODY 16 01 10 9F", "DELIM1 \"+\"", "TWIT.helpLevel \"EXPERT\"",
        "DISGRACE.hasMenu 0", "DISGRACE.noMenuName \"DISGRACE\"", "DO_RIP 0"}});
}

// Shows which numbers are valid and what is kept of them. A number may have a sign and a "$" for
// hex and must fit a signed 32-bit integer; its low 8 bits are then used, so 383 (0x17F) gives 7F
// and -2 gives FE. The lowest integer ends in a zero byte, written 10 80. An invalid number leaves
// the colour alone instead of setting it to 0.
TEST(ConfigReader, NumbersAndComments) {
  const Case cases[] = {
      {"NOPTBACK 1\nNOPTBACK 126", "", {}},  // back to the default 16 01 7E
      {"NOPTBACK $1E", "", {"N.OPTBACK 16 01 10 9E"}},
      {"NOPTBACK $1e", "", {"N.OPTBACK 16 01 10 9E"}},
      {"NOPTBACK +30", "", {"N.OPTBACK 16 01 10 9E"}},
      {"NOPTBACK -1", "", {"N.OPTBACK 16 01 FF"}},
      {"NOPTBACK -$2", "", {"N.OPTBACK 16 01 FE"}},
      {"NOPTBACK 383", "", {"N.OPTBACK 16 01 7F"}},  // no range check: the low 8 bits
      {"NOPTBACK -2147483648", "", {"N.OPTBACK 16 01 10 80"}},
      {"NOPTBACK    30", "", {"N.OPTBACK 16 01 10 9E"}},
      {"NOPTBACK 30;dark", "", {"N.OPTBACK 16 01 10 9E"}},
      {"NOPTBACK 30 ;dark", "", {"N.OPTBACK 16 01 10 9E"}},
      {"nOpTbAcK 30", "", {"N.OPTBACK 16 01 10 9E"}},
      // No valid number: no text colour changes.
      {"NOPTBACK 14x", "", {}},
      {"NOPTBACK 2147483648", "", {}},
      {"NOPTBACK 4294967422", "", {}},
      {"NOPTBACK $", "", {}},
      {"NOPTBACK -", "", {}},
      {"NOPTBACK $1G", "", {}},
      {"NOPTBACK ;30", "", {}},
      {"NOPTBACK", "", {}},
      {"NOPTBACK\t30", "", {}},  // only a blank separates
      {";NOPTBACK 30", "", {}},
      {"   NOPTBACK 30", "", {}},  // leading blanks: an empty keyword
      {"", "", {}},
      {"XNOPTBACKX 127", "", {"N.OPTBACK 16 01 7F"}},  // a keyword anywhere inside the first word
  };
  for (const Case& c : cases) check(c);
}

// HIGHSHADOWFG is the low four bits of HIGHSHADOW on a black background: 126 (7E) gives 0E,
// written 10 8E. BODY is worked out again when a background or foreground line of its own group is
// read. So MBACKGROUND 4 after NFOREGROUND 14 gives 4E, but before it M keeps 40. A foreground of
// 17 is added to the default background, 0x70 + 0x11 = 0x81, and a background of 17 keeps the low
// byte of 0x110.
TEST(ConfigReader, TextColourCombinations) {
  const Case cases[] = {
      {"NHIGHSHADOW 126", "", {"N.HIGHSHADOW 16 01 7E", "N.HIGHSHADOWFG 16 01 10 8E"}},
      {"NHIGHSHADOW 9", "", {"N.HIGHSHADOW 16 01 10 89", "N.HIGHSHADOWFG 16 01 10 89"}},
      {"NHIGHSHADOW -16", "", {"N.HIGHSHADOW 16 01 F0", "N.HIGHSHADOWFG 16 01 10 80"}},
      {"NBACKGROUND 1\nNFOREGROUND 14", "", {"N.groupBackground 10", "N.BODY 16 01 10 9E"}},
      {"NFOREGROUND 14\nNBACKGROUND 1", "", {"N.groupBackground 10", "N.BODY 16 01 10 9E"}},
      {"NFOREGROUND 14", "", {"N.BODY 16 01 7E"}},
      // The foreground is shared by every group; the background is the group's own.
      {"NFOREGROUND 14\nMBACKGROUND 4",
       "",
       {"N.BODY 16 01 7E", "M.groupBackground 40", "M.BODY 16 01 4E"}},
      {"MBACKGROUND 4\nNFOREGROUND 14",
       "",
       {"N.BODY 16 01 7E", "M.groupBackground 40", "M.BODY 16 01 40"}},
      {"NBACKGROUND 2\nNFOREGROUND 1\nNBACKGROUND 3",
       "",
       {"N.groupBackground 30", "N.BODY 16 01 31"}},
      {"NFOREGROUND 17", "", {"N.BODY 16 01 81"}},  // above 15 adds into the background bits
      {"NBACKGROUND 17", "", {"N.groupBackground 10", "N.BODY 16 01 10 90"}},
      {"CHBACKGROUND 15\nCHFOREGROUND 15", "", {"CH.groupBackground F0", "CH.BODY 16 01 FF"}},
      {"NBACKGROUND x\nNFOREGROUND y", "", {}},
  };
  for (const Case& c : cases) check(c);
}

// The character is the first one after an opening quote; the closing quote may be missing, and
// 'ab' gives "a". The comment is cut off before the quotes are looked at, so ';' leaves no
// character, and neither does a comma after the quoted text. RIPKEY is put in upper case before
// its range is checked, so 'q' is accepted as Q and 'y' is refused.
TEST(ConfigReader, BoxCharactersAndRipKey) {
  const std::string emptyDelim1 = warning(
      1, "no character for DELIM1 (write it between single quotes); DELIM1 is left unchanged");
  const std::string badKey =
      warning(1, "RIPKEY must be one of 1 to 8 or A to X; RIPKEY is left unchanged");
  const Case cases[] = {
      {"DELIM1 '*'", "", {"DELIM1 \"*\""}},
      {"DELIM1 ,'*'", "", {"DELIM1 \"*\""}},
      {"DELIM1,'*'", "", {"DELIM1 \"*\""}},
      {"delim1,'*'", "", {"DELIM1 \"*\""}},
      {"DELIM1 x,'*'", "", {"DELIM1 \"*\""}},
      {"DELIM1 '*';star", "", {"DELIM1 \"*\""}},
      {"DELIM1 'ab'", "", {"DELIM1 \"a\""}},
      {"CORNER2 '\xC9'", "", {"CORNER2 C9"}},
      {"DELIM2 '=", "", {"DELIM2 \"=\""}},
      {"CORNER1 '1'\nCORNER3 '3'\nCORNER4 '4'",
       "",
       {"CORNER1 \"1\"", "CORNER3 \"3\"", "CORNER4 \"4\""}},
      // A value that gives no character keeps the one before.
      {"DELIM1 *", emptyDelim1, {}},
      {"DELIM1 ';'", emptyDelim1, {}},
      {"DELIM1 '*',", emptyDelim1, {}},
      {"DELIM2 ' '",
       warning(
           1, "no character for DELIM2 (write it between single quotes); DELIM2 is left unchanged"),
       {}},
      {"DELIM1 '+'\r\n\r\n;\r\nDELIM1 *",
       warning(
           4, "no character for DELIM1 (write it between single quotes); DELIM1 is left unchanged"),
       {"DELIM1 \"+\""}},
      {"RIPKEY 'X'", "", {"RIPKEY \"X\""}},
      {"RIPKEY 'q'", "", {"RIPKEY \"Q\""}},
      {"RIPKEY '1'", "", {"RIPKEY \"1\""}},
      {"RIPKEY '8'", "", {"RIPKEY \"8\""}},
      {"RIPKEY '9'", badKey, {}},
      {"RIPKEY 'y'", badKey, {}},
      {"RIPKEY '#'", badKey, {}},
      {"RIPKEY *",
       warning(
           1, "no character for RIPKEY (write it between single quotes); RIPKEY is left unchanged"),
       {}},
  };
  for (const Case& c : cases) check(c);
}

// The value is what follows the first blank, or the whole line when there is no blank. NOTIME
// alone therefore works, as does CLOCK NoTime, while "NOTIME ;no clock" leaves an empty value and
// does nothing. The word is looked for anywhere in the value, so a single line can blank both
// fields.
TEST(ConfigReader, BlankingTestsTheValue) {
  const std::string eightBlanks = "timeField \"        \"";
  const Case cases[] = {
      {"NOTIME", "", {eightBlanks}},
      {"notime", "", {eightBlanks}},
      {"CLOCK NoTime", "", {eightBlanks}},
      {"   NOTIME", "", {eightBlanks}},
      {"NOTIME ;no clock", "", {}},  // the value is empty
      {"NOSYMBOL", "", {"symbol \" \""}},
      {"  nosymbol", "", {"symbol \" \""}},
      {"NOTIME,NOSYMBOL", "", {eightBlanks, "symbol \" \""}},
  };
  for (const Case& c : cases) check(c);
}

// Limits are applied to the number as written and the reversal comes after: N_RIP_INVSHADOW 16
// becomes 15 and is held as 15 - 15 = 0. An invalid number counts as 0 here, unlike in the text
// colours, so a reversed colour ends up as 15. The per-line counts are first cut to 16 bits: 65537
// gives 1, and -3 becomes 65533, which is above 53 and so gives 53, not 1.
TEST(ConfigReader, RipSettings) {
  const Case cases[] = {
      {"N_RIP_INVSHADOW 0\nN_RIP_INVSHADOW 11", "", {}},  // back to the default 4
      {"N_RIP_INVSHADOW 15", "", {"N.RIP.INVSHADOW 0"}},
      {"N_RIP_BUTTONCOL x", "", {"N.RIP.BUTTONCOL 0"}},
      {"N_RIP_BACKGROUND x", "", {"N.RIP.BACKGROUND 15"}},
      {"N_RIP_BUTTONTEXT 15", "", {"N.RIP.BUTTONTEXT 15"}},
      {"CH_RIP_HEADERCOLOR 3", "", {"CH.RIP.HEADERCOLOR 12"}},
      {"RIP_BUTTONSPERLINE 53", "", {"RIP_BUTTONSPERLINE 53"}},
      {"RIP_BUTTONSPERLINE 65537", "", {"RIP_BUTTONSPERLINE 1"}},
      {"RIP_ICONSPERLINE 65537", "", {"RIP_ICONSPERLINE 1"}},
      {"RIP_ICONSPERLINE -1", "", {"RIP_ICONSPERLINE 65535"}},
      {"RIP_BUTTONFONT 10", "", {"RIP_BUTTONFONT 10"}},
      {"RIP_BUTTFONTSIZE 7", "", {"RIP_BUTTFONTSIZE 7"}},
      {"RIP_HEADERFONT 0", "", {"RIP_HEADERFONT 0"}},
      {"RIP_HEADFONTSIZE 10", "", {"RIP_HEADFONTSIZE 10"}},
      // Values that would write what RIPscrip cannot draw: the nearest allowed.
      // Colours and fonts are judged as written, the button count after its
      // low 16 bits.
      {"N_RIP_INVSHADOW 16",
       warning(1, "N_RIP_INVSHADOW must be 0 to 15; 15 is used"),
       {"N.RIP.INVSHADOW 0"}},
      {"N_RIP_INVSHADOW -2147483648",
       warning(1, "N_RIP_INVSHADOW must be 0 to 15; 0 is used"),
       {"N.RIP.INVSHADOW 15"}},
      {"N_RIP_BUTTONTEXT 300",
       warning(1, "N_RIP_BUTTONTEXT must be 0 to 15; 15 is used"),
       {"N.RIP.BUTTONTEXT 15"}},
      {"N_RIP_BUTTONTEXT 256",
       warning(1, "N_RIP_BUTTONTEXT must be 0 to 15; 15 is used"),
       {"N.RIP.BUTTONTEXT 15"}},
      {"M_RIP_MENUFORE -1",
       warning(1, "M_RIP_MENUFORE must be 0 to 15; 0 is used"),
       {"M.RIP.MENUFORE 0"}},
      {"RIP_BUTTONSPERLINE 54",
       warning(1, "RIP_BUTTONSPERLINE must be 1 to 53; 53 is used"),
       {"RIP_BUTTONSPERLINE 53"}},
      {"RIP_BUTTONSPERLINE 99",
       warning(1, "RIP_BUTTONSPERLINE must be 1 to 53; 53 is used"),
       {"RIP_BUTTONSPERLINE 53"}},
      {"RIP_BUTTONSPERLINE -3",  // 65533 after the low 16 bits
       warning(1, "RIP_BUTTONSPERLINE must be 1 to 53; 53 is used"),
       {"RIP_BUTTONSPERLINE 53"}},
      {"RIP_BUTTONFONT 42",
       warning(1, "RIP_BUTTONFONT must be 0 to 10; 10 is used"),
       {"RIP_BUTTONFONT 10"}},
      {"RIP_BUTTONFONT 258",
       warning(1, "RIP_BUTTONFONT must be 0 to 10; 10 is used"),
       {"RIP_BUTTONFONT 10"}},
      {"RIP_BUTTONFONT -1",
       warning(1, "RIP_BUTTONFONT must be 0 to 10; 0 is used"),
       {"RIP_BUTTONFONT 0"}},
      {"RIP_BUTTFONTSIZE 99",
       warning(1, "RIP_BUTTFONTSIZE must be 1 to 10; 10 is used"),
       {"RIP_BUTTFONTSIZE 10"}},
      {"RIP_BUTTFONTSIZE 0",
       warning(1, "RIP_BUTTFONTSIZE must be 1 to 10; 1 is used"),
       {"RIP_BUTTFONTSIZE 1"}},
      {"RIP_BUTTFONTSIZE big",
       warning(1, "RIP_BUTTFONTSIZE must be 1 to 10; 1 is used"),
       {"RIP_BUTTFONTSIZE 1"}},
      // Values the RIP layout cannot use.
      {"RIP_BUTTONSPERLINE 0",
       warning(1, "RIP_BUTTONSPERLINE must be at least 1; 1 is used"),
       {"RIP_BUTTONSPERLINE 1"}},
      {"RIP_ICONSPERLINE 65536",
       warning(1, "RIP_ICONSPERLINE must be at least 1; 1 is used"),
       {"RIP_ICONSPERLINE 1"}},
      {"RIP_ICONSPERLINE many",
       warning(1, "RIP_ICONSPERLINE must be at least 1; 1 is used"),
       {"RIP_ICONSPERLINE 1"}},
      {"RIP_HEADERFONT 11",
       warning(1, "RIP_HEADERFONT must be 0 to 10; 10 is used"),
       {"RIP_HEADERFONT 10"}},
      {"RIP_HEADERFONT 256",
       warning(1, "RIP_HEADERFONT must be 0 to 10; 10 is used"),
       {"RIP_HEADERFONT 10"}},
      {"RIP_HEADERFONT -1",
       warning(1, "RIP_HEADERFONT must be 0 to 10; 0 is used"),
       {"RIP_HEADERFONT 0"}},
      {"RIP_HEADFONTSIZE 0", warning(1, "RIP_HEADFONTSIZE must be 1 to 10; 1 is used"), {}},
      {"RIP_HEADFONTSIZE 12",
       warning(1, "RIP_HEADFONTSIZE must be 1 to 10; 10 is used"),
       {"RIP_HEADFONTSIZE 10"}},
  };
  for (const Case& c : cases) check(c);
}

// The NO_ lines print their message at once and it stays printed even if a later DO_ line turns
// the output on again; the DO_ lines print nothing. Both outputs may end up off.
TEST(ConfigReader, OutputSwitches) {
  const Case cases[] = {
      {"NO_ANSI", "processing only RIP menus\n", {"DO_ANSI 0"}},
      {"NO_RIP", "processing only ANSI/AVATAR menus\n", {"DO_RIP 0"}},
      {"NO_RIP\nNO_ANSI",
       "processing only ANSI/AVATAR menus\nprocessing only RIP menus\n",
       {"DO_ANSI 0", "DO_RIP 0"}},
      {"NO_ANSI\nDO_ANSI", "processing only RIP menus\n", {}},
      {"DO_RIP\nNO_RIP", "processing only ANSI/AVATAR menus\n", {"DO_RIP 0"}},
      // Within one line the tests run in list order: DO_ before NO_.
      {"NO_RIP,DO_RIP", "processing only ANSI/AVATAR menus\n", {"DO_RIP 0"}},
  };
  for (const Case& c : cases) check(c);
}

// Keywords are looked for inside the first word, so one word can set off several. The printed
// level is the text before the first "_", whichever level is set: ASSTSYSOP_EXPERT prints
// ASSTSYSOP twice although the second match sets SYSOP. In the last case that text is NO, and what
// follows is no help-level word, so TWIT gets NOVICE, its default, and is not listed as a change.
TEST(ConfigReader, HelpLevelsAndSuppressedMenus) {
  const Case cases[] = {
      {"twit_expert", "TWIT users get level EXPERT\n", {"TWIT.helpLevel \"EXPERT\""}},
      {"TWIT_EXPERT;new callers", "TWIT users get level EXPERT\n", {"TWIT.helpLevel \"EXPERT\""}},
      {"TWIT_EXPERT\nTWIT_NOVICE",
       "TWIT users get level EXPERT\nTWIT users get level NOVICE\n",
       {}},
      // ASSTSYSOP_EXPERT contains SYSOP_EXPERT.
      {"ASSTSYSOP_EXPERT",
       "ASSTSYSOP users get level EXPERT\nASSTSYSOP users get level EXPERT\n",
       {"ASSTSYSOP.helpLevel \"EXPERT\"", "SYSOP.helpLevel \"EXPERT\""}},
      {"ASSTSYSOP_EXPERT\nSYSOP_REGULAR",
       "ASSTSYSOP users get level EXPERT\nASSTSYSOP users get level EXPERT\nSYSOP users get level "
       "REGULAR\n",
       {"ASSTSYSOP.helpLevel \"EXPERT\"", "SYSOP.helpLevel \"REGULAR\""}},
      {"HIDDEN_REGULAR", "HIDDEN users get level REGULAR\n", {"HIDDEN.helpLevel \"REGULAR\""}},
      // Not a help-level word after the "_": NOVICE, and the line says so.
      {"TWIT_EXPERTS", "TWIT users get level NOVICE\n", {}},
      {"TWIT_EXPERT\nTWIT_EXPERTS",
       "TWIT users get level EXPERT\nTWIT users get level NOVICE\n",
       {}},
      {"NO_TWIT", "No Menu for Twit \nTWIT\n", {"TWIT.hasMenu 0", "TWIT.noMenuName \"TWIT\""}},
      {"no_twit_welcome",
       "No Menu for Twit \nWELCOME\n",
       {"TWIT.hasMenu 0", "TWIT.noMenuName \"WELCOME\""}},
      {"NO_EXTRA\nNO_CLERK",
       "No Menu for Extrat \nEXTRA\nNo Menu for Clerkt \nCLERK\n",
       {"EXTRA.hasMenu 0", "EXTRA.noMenuName \"EXTRA\"", "CLERK.hasMenu 0",
        "CLERK.noMenuName \"CLERK\""}},
      // Both passes: every first-pass line, then every name.
      {"NO_TWIT+NO_SYSOP",
       "No Menu for Twit \nNo Menu for Sysop \nSYSOP\nSYSOP\n",
       {"TWIT.hasMenu 0", "TWIT.noMenuName \"SYSOP\"", "SYSOP.hasMenu 0",
        "SYSOP.noMenuName \"SYSOP\""}},
      {"NO_HIDDEN", "", {}},
      // A line's console lines follow the order of the keyword list.
      {"NO_SYSOP,TWIT_EXPERT,NO_RIP",
       "processing only ANSI/AVATAR menus\nNO users get level NOVICE\nNo Menu for Sysop "
       "\nEXPERT,NO_RIP\n",
       {"DO_RIP 0", "SYSOP.hasMenu 0", "SYSOP.noMenuName \"EXPERT,NO_RIP\""}},
  };
  for (const Case& c : cases) check(c);
}

// Each keyword of the families reaches its own member and no other.
TEST(ConfigReader, EveryFamilyKeywordReachesItsMember) {
  // HIGHSHADOW is left out because it also sets HIGHSHADOWFG, which makes two changes instead of
  // one.
  const char* textFields[] = {"OPTBACK", "LBACK", "HEADER", "LOWSHADOW"};
  const char* ripFields[] = {"BUTTONTEXT",       "BUTTONSHADOW",  "BUTTONINVSHADOW", "BUTTONCOL",
                             "INVSHADOW",        "NORMALSHADOW",  "BACKGROUND",      "MENUFORE",
                             "MENUNORMALSHADOW", "MENUINVSHADOW", "HEADERTEXT",      "HEADERCOLOR"};
  // The blanks around the names make the search below match whole names only.
  const std::string reversed = " INVSHADOW NORMALSHADOW BACKGROUND HEADERTEXT HEADERCOLOR ";
  for (const char* g : kGroupNames) {
    std::string group(g);
    for (const char* f : textFields) {
      // 33 is 0x21, which differs from the defaults and needs no 10 in front, so the same three
      // bytes are expected for all of these fields. A list of exactly one change also shows that
      // the keyword does not contain the keyword of another group.
      std::string line = group + f + " 33";
      EXPECT_EQ(readFile(line).changes, Changes{group + "." + f + " 16 01 21"}) << line;
    }
    EXPECT_EQ(readFile(group + "HIGHSHADOW 33").changes,
              (Changes{group + ".HIGHSHADOW 16 01 21", group + ".HIGHSHADOWFG 16 01 10 81"}));
    EXPECT_EQ(readFile(group + "BACKGROUND 3").changes,
              (Changes{group + ".BODY 16 01 30", group + ".groupBackground 30"}));
    // With no background line the group keeps its starting background: 0x70 + 1 = 0x71.
    EXPECT_EQ(readFile(group + "FOREGROUND 1").changes, Changes{group + ".BODY 16 01 71"});
    for (const char* f : ripFields) {
      bool isReversed = reversed.find(std::string(" ") + f + " ") != std::string::npos;
      // The value as held, whether or not it is the default.
      auto held = [&](const Outcome& o) {
        // The blank at the end of the prefix stops a name from matching a longer one that starts
        // the same way.
        std::string prefix = group + ".RIP." + f + " ";
        for (const std::string& entry : describe(o.settings, OutputSwitches{}))
          if (entry.rfind(prefix, 0) == 0) return entry.substr(prefix.size());
        // Reached only if describe has no such entry; it equals no expected number, so the
        // comparison fails with a readable message.
        return std::string("?");
      };
      std::string line = group + "_RIP_" + f + " 13";
      Outcome o = readFile(line);
      // 15 - 13 = 2 for the reversed fields.
      EXPECT_EQ(held(o), isReversed ? "2" : "13") << line;
      EXPECT_LE(o.changes.size(), 1u) << line;  // none when 13 is the default
      // Every RIP colour keeps to RIPscrip's sixteen.
      Outcome high = readFile(group + "_RIP_" + f + " 200");
      // 200 is brought down to 15 first and then reversed to 0.
      EXPECT_EQ(held(high), isReversed ? "0" : "15") << line;
      EXPECT_EQ(high.console, "reading plexbars.cfg\n" +
                                  warning(1, group + "_RIP_" + f + " must be 0 to 15; 15 is used"));
    }
  }

  // Runs parallel to kDrawnLevels, so it must have the same length and order. These are the
  // spellings the console prints, Extrat and Clerkt included; the second console line has the name
  // from levelName.
  const char* names[] = {"Twit",    "Disgrace", "Limited", "Normal",    "Worthy", "Privil",
                         "Favored", "Extrat",   "Clerkt",  "Asstsysop", "Sysop"};
  for (size_t i = 0; i < kDrawnLevels.size(); ++i) {
    std::string level = levelName(kDrawnLevels[i]);
    Outcome o = readFile("NO_" + level);
    EXPECT_EQ(o.console,
              "reading plexbars.cfg\nNo Menu for " + std::string(names[i]) + " \n" + level + "\n");
    // Holds for ASSTSYSOP too: NO_ASSTSYSOP does not contain NO_SYSOP, so unlike the help-level
    // keywords it reaches a single level.
    EXPECT_EQ(o.changes, (Changes{level + ".hasMenu 0", level + ".noMenuName \"" + level + "\""}));
  }

  for (int level = kLowestLevel; level <= kHighestLevel; ++level) {
    std::string name = levelName(level);
    // A level without a name has no keyword to write.
    if (name.empty()) continue;
    for (const std::string& word : {kRegular, kExpert, kNovice}) {
      FakeFileSystem fs;
      fs.addFile("plexbars.cfg", name + "_" + word);
      std::string out;
      FakeConsole console{&out};
      Settings s;
      // A filler that is no help level makes every write visible. With the defaults in place,
      // setting NOVICE would look the same as setting nothing.
      s.helpLevel.fill("X");
      OutputSwitches switches;
      readConfiguration(fs, console, s, switches);
      std::string said = name + " users get level " + word + "\n";
      EXPECT_EQ(out, "reading plexbars.cfg\n" + said + (level == Level::ASSTSYSOP ? said : ""));
      for (int other = kLowestLevel; other <= kHighestLevel; ++other) {
        // ASSTSYSOP_ followed by a word contains the SYSOP_ keyword as well, so that one line sets
        // two levels and prints its message twice.
        bool reached = other == level || (level == Level::ASSTSYSOP && other == Level::SYSOP);
        EXPECT_EQ(s.helpLevel[levelSlot(other)], reached ? word : "X")
            << name << "_" << word << " at " << other;
      }
    }
  }
}

TEST(ConfigReader, LinesOfTheFile) {
  // 9 bytes of keyword and blank, then 246 digits: the first 255 bytes end in "30";
  // the cut-off rest would have made the number too large to be valid.
  std::string longLine = "NOPTBACK " + std::string(244, '0') + "30" + std::string(45, '0');
  // Guards the arithmetic of the case: 9 + 244 + 2 puts the "30" at bytes 254 and 255, and the
  // last 45 digits fall after the cut.
  ASSERT_EQ(longLine.size(), 300u);
  const Case cases[] = {
      {"", "", {}},
      {"NOPTBACK 30\nDELIM1 '+'\nNOTIME",
       "",
       {"N.OPTBACK 16 01 10 9E", "DELIM1 \"+\"", "timeField \"        \""}},
      {"NOPTBACK 30\rDELIM1 '+'\rNOTIME\r",
       "",
       {"N.OPTBACK 16 01 10 9E", "DELIM1 \"+\"", "timeField \"        \""}},
      {"NOPTBACK 30\r\nDELIM1 '+'\x1A\r\nNOTIME\r\n",
       "",
       {"N.OPTBACK 16 01 10 9E", "DELIM1 \"+\""}},
      {"NOTIME\nDELIM1 *\r\nDELIM2 *\rCORNER1 *",
       warning(
           2,
           "no character for DELIM1 (write it between single quotes); DELIM1 is left unchanged") +
           warning(3,
                   "no character for DELIM2 (write it between single quotes); DELIM2 is left "
                   "unchanged") +
           warning(4,
                   "no character for CORNER1 (write it between single quotes); CORNER1 is left "
                   "unchanged"),
       {"timeField \"        \""}},
  };
  for (const Case& c : cases) check(c);
  // The line after the long one shows that reading goes on at the next line end and not at the
  // cut.
  Outcome o = readFile(longLine + "\r\nDELIM2 '='\r\n");
  EXPECT_EQ(o.changes, (Changes{"DELIM2 \"=\"", "N.OPTBACK 16 01 10 9E"}));
}

TEST(ConfigReader, FileNameInAnyLetterCase) {
  for (const char* name : {"plexbars.cfg", "Plexbars.cfg", "PLEXBARS.CFG"}) {
    Outcome o = readFile("NOSYMBOL", name);
    // The console shows the name in lower case whatever the case on disk.
    EXPECT_EQ(o.console, "reading plexbars.cfg\n") << name;
    EXPECT_EQ(o.changes, Changes{"symbol \" \""}) << name;
  }
  // A longer name that starts with plexbars.cfg and a file of the right name in a subdirectory
  // must both be passed over.
  FakeFileSystem fs;
  fs.addFile("plexbars.cfg.bak", "NOSYMBOL");
  fs.addDirectory("sub");
  fs.addFile("sub/plexbars.cfg", "NOSYMBOL");
  std::string out;
  FakeConsole console{&out};
  Settings s;
  OutputSwitches switches;
  readConfiguration(fs, console, s, switches);
  EXPECT_EQ(out, "plexbars.cfg file not found\nusing default values\n");
  EXPECT_EQ(changesFrom(s, switches), Changes{});
}

TEST(ConfigReader, AFileThatCannotBeReadStopsTheRun) {
  // Hides the Case used by check for the length of this test.
  struct Case {
    FileOp op;
    int code;
  } cases[] = {{FileOp::Open, 5}, {FileOp::Read, 4}, {FileOp::Close, 5}};
  for (const Case& c : cases) {
    FakeFileSystem fs;
    fs.addFile("PLEXBARS.CFG", "NOSYMBOL");
    // The fault is tied to the name as it is on disk, in capitals, so the reader has to open the
    // file by the name it found.
    fs.faults.push_back({c.op, "PLEXBARS.CFG", c.code});
    std::string out;
    FakeConsole console{&out};
    Settings s;
    OutputSwitches switches;
    try {
      readConfiguration(fs, console, s, switches);
      // Reached only when nothing was thrown; without it a reading that ignored the fault would
      // pass the checks in the handler unseen.
      ADD_FAILURE() << fileOpName(c.op) << ": no stop";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.code, c.code) << fileOpName(c.op);
      EXPECT_EQ(e.site.segment, 0x0003);
    }
    // The heading is printed before the file is opened, so it appears even when opening fails.
    EXPECT_EQ(out, "reading plexbars.cfg\n");
    // NOSYMBOL has not reached the settings in any of the three failures, a failing close
    // included.
    EXPECT_EQ(s.symbol, "\xFE");
  }
  // A directory of that name exists but cannot be read.
  FakeFileSystem fs;
  // Must not be taken for a missing file, which would quietly give the defaults.
  fs.addDirectory("plexbars.cfg");
  std::string out;
  FakeConsole console{&out};
  Settings s;
  OutputSwitches switches;
  EXPECT_THROW(readConfiguration(fs, console, s, switches), RuntimeError);
}

TEST(ConfigReader, StartsEveryReadingWithTheStartBackground) {
  // The background of a group is restored, and the shared foreground starts at 0.
  FakeFileSystem fs;
  fs.addFile("plexbars.cfg", "MBACKGROUND 1");
  std::string out;
  FakeConsole console{&out};
  Settings s;
  // Differs from the starting 0x70, so a background left over from before the reading would show.
  s.groupBackground.fill(0x30);
  OutputSwitches switches;
  readConfiguration(fs, console, s, switches);
  // N has no line in the file, so its value comes from the restoring alone.
  EXPECT_EQ(s.groupBackground[Group::N], 0x70);
  EXPECT_EQ(s.groupBackground[Group::M], 0x10);
  // 0x10 with foreground 0 is 0x10, written as 10 90.
  EXPECT_EQ(s.colorGroups[Group::M].BODY, std::string("\x16\x01\x10\x90", 4));
}

}  // namespace plexbar
