/*
 * Runs the check over a FakeFileSystem and a FakeConsole and compares the printed report and the
 * exit status with those expected. The helper check does the run, then builds the same report
 * again to look at the kinds of its findings. checkLine and expectVerdicts use it for
 * configurations of one line, while the menu tests add a MAIN.MNU made by menuFor or menuOf. The
 * tests of JSON, of the command line and of held inputs call runCheck or runPlexbar themselves.
 * Each test sets up its own files, so the order of the tests does not matter.
 */
#include "check/check_run.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "check/check_report.h"
#include "config/levels.h"
#include "driver/run.h"
#include "menu/menu_file.h"
#include "menu/menu_loader.h"
#include "testsupport/fake_console.h"
#include "testsupport/fake_file_system.h"
#include "testsupport/menu_files.h"

namespace plexbar {
namespace {

// What one check gave back. Error messages land in `out` together with the report, as the console
// is built on this one string, so a failed check is compared the same way as a good one.
struct Checked {
  int status;
  std::string out;
};

// Runs the check as text and without held inputs, then builds the same report a second time from
// the same files. The log of `fs` therefore holds the file operations of both passes.
Checked check(FakeFileSystem& fs, const std::optional<std::string>& configFile = std::nullopt,
              const std::optional<std::string>& menu = std::nullopt, bool colour = false) {
  Checked c;
  FakeConsole console{&c.out, ConsoleStyle{.colour = colour}};
  c.status = runCheck(fs, console, configFile, menu);
  // Whatever it finds, a script can tell what sort of finding it is.
  CheckReport report;
  CheckFailure failure;
  // A report that cannot be built has no findings to look at, so false is no failure here: the
  // tests compare the message and status 2 themselves.
  if (buildCheckReport(fs, configFile, menu, &report, &failure)) {
    for (const LineVerdict& line : report.lines)
      for (const Finding& f : line.findings) EXPECT_FALSE(f.kind.empty()) << f.text;
    // A screen line either tells of a level's menus (`said`) or carries a finding, and the second
    // sort needs a kind.
    for (const ScreenLine& line : report.screens.lines)
      EXPECT_TRUE(line.said || !line.finding.kind.empty()) << line.finding.text;
  }
  return c;
}

// A 2 by 2 icon, black.
const std::string kIcon = std::string("\x01\x00\x01\x00", 4) + std::string(8, '\0');

// The report on a plexbars.cfg of the one line.
Checked checkLine(const std::string& line) {
  // MAIL.ICN is there for each line, so an ICONFILE line naming it is judged on its command number
  // alone, while one naming another file gets the finding for a file not found. No menu is named,
  // so the report has the configuration's part and the summary.
  FakeFileSystem fs;
  fs.addFile("plexbars.cfg", line + "\r\n");
  fs.addFile("MAIL.ICN", kIcon);
  return check(fs);
}

// `verdict` is compared whole, indents and markers included: "  ! " marks what needs attention, "
// ~ " a note that leaves the status at 0. `attention` is true for a line with at least one "  ! ".
struct LineCase {
  const char* line;
  const char* verdict;  // the lines under "line 1: ..."
  bool attention;
};

// Each line alone; what it did and what needs a look.
void expectVerdicts(const std::vector<LineCase>& cases) {
  // Each case gets its own file system through checkLine, so no line's effect carries over to the
  // next.
  for (const LineCase& c : cases) {
    Checked r = checkLine(c.line);
    // The configuration has one line, so the count is 1 however many findings that line has:
    // ICONFILE 70000 NOSUCH.ICN has two.
    std::string summary = c.attention ? "summary: 1 line of plexbars.cfg needs attention"
                                      : "summary: nothing needs attention";
    // The line is expected back exactly as written. A line with a tab, which is printed as ^I,
    // therefore cannot be a case here.
    std::string expected =
        "Checking plexbars.cfg\nline 1: " + std::string(c.line) + "\n" + c.verdict;
    size_t notes = 0;
    // The notes are counted from the expected text itself. ++p steps past the start of a match so
    // that the next search finds the following one, and the loop ends when strstr returns null.
    // NFOREGROUND 20 has one "  ~ " line, so its summary ends in "(1 note)".
    for (const char* p = c.verdict; (p = strstr(p, "  ~ ")); ++p) ++notes;
    if (notes) summary += " (" + std::to_string(notes) + (notes == 1 ? " note)" : " notes)");
    summary += "\n";
    EXPECT_EQ(r.out, expected + summary) << c.line;
    EXPECT_EQ(r.status, c.attention ? 1 : 0) << c.line;
  }
}

// A text colour is 16 times the background plus the foreground, in decimal or, after $, in
// hexadecimal: $1E and 30 are both 1 * 16 + 14, yellow on blue, and 79 is 4 * 16 + 15, white on
// red. NBACKGROUND and NFOREGROUND set one half and leave the other, so NFOREGROUND 14 gives
// yellow on the light grey already there. RIP title letters are shown as 15 minus their number, so
// F_RIP_HEADERTEXT 3 is reported as 12, while a title bar's 3 stays 3. An icon name is put in
// upper case and given .ICN when it has no extension.
TEST(Check, TheValidFormOfEveryKeywordFamily) {
  expectVerdicts({
      {"NHEADER $1E", "  N header: yellow on blue\n", false},
      {"CHOPTBACK 79", "  CH title symbol: white on red\n", false},
      {"MLBACK 47", "  M option texts: white on green\n", false},
      {"FHIGHSHADOW $3F", "  F bottom and right box edges: white on cyan\n", false},
      {"CLOWSHADOW $40", "  C top and left box edges: black on red\n", false},
      {"NBACKGROUND 1", "  N panel: black on blue\n", false},
      {"NFOREGROUND 14", "  N panel: yellow on light grey\n", false},
      {"NOPTBACK 30 ;dark", "  N title symbol: yellow on blue\n", false},
      {"DELIM1 '|'", "  vertical box edge: |\n", false},
      {"DELIM2,'='", "  horizontal box edge: =\n", false},
      {"CORNER1 '+'", "  top right corner: +\n", false},
      {"CORNER4 ,'\xC0'", "  bottom left corner: \xC0\n", false},
      {"RIPKEY 'q'", "  RIP key: Q\n", false},
      {"NOTIME", "  time field: blanked\n", false},
      {"nosymbol", "  title symbol: blanked\n", false},
      // Each RIP colour named as the caller's terminal shows it, where it shows.
      {"N_RIP_BUTTONTEXT 15", "  N RIP button labels: white (15)\n", false},
      {"CH_RIP_HEADERCOLOR 3", "  CH RIP title bars: cyan (3)\n", false},
      {"F_RIP_HEADERTEXT 3", "  F RIP title letters: light red (12)\n", false},
      {"RIP_BUTTONSPERLINE 6", "  RIP buttons per row: 6\n", false},
      {"RIP_ICONSPERLINE 4", "  RIP icons per row: 4\n", false},
      {"RIP_HEADERFONT 1", "  RIP header font: 1 (triplex)\n", false},
      {"RIP_HEADFONTSIZE 2", "  RIP header font size: 2\n", false},
      {"RIP_BUTTONFONT 0", "  RIP button font: 0 (default 8x8)\n", false},
      {"RIP_BUTTFONTSIZE 10", "  RIP button font size: 10\n", false},
      {"DO_ANSI", "  text menus: on\n", false},
      {"DO_RIP", "  RIP menus: on\n", false},
      {"twit_expert", "  TWIT users get EXPERT\n", false},
      {"SYSOP_REGULAR ; the sysop knows", "  SYSOP users get REGULAR\n", false},
      {"HIDDEN_NOVICE", "  HIDDEN users get NOVICE\n", false},
      {"NO_CLERK", "  no text menu for CLERK; the display file names CLERK for them\n", false},
      {"NO_TWIT_WELCOME", "  no text menu for TWIT; the display file names WELCOME for them\n",
       false},
      {"ICONFILE 110 MAIL.ICN ; mail", "  icon MAIL.ICN on the buttons of command 110\n", false},
      {"ICONFILE 301 mail", "  icon MAIL.ICN on the buttons of command 301\n", false},
  });
}

// No line here lists an effect; each gets one "  ! " line and status 1. A hint is given where
// there is something to point to: NHEADR is close to NHEADER, COLOUR to nothing; red has a number,
// 14x has none; NO_RIP is a keyword once its blank is gone, ORNAMENT is not. DELIM1 * and RIPKEY
// 'Z' are read but refused, and the setting keeps the value it had. The tab line is compared by
// itself because it is not printed as it is written.
TEST(Check, LinesThatDoNothing) {
  expectVerdicts({
      {"NHEADR 14", "  ! not read: unknown keyword \"NHEADR\"; did you mean NHEADER?\n", true},
      {"RIP_BUTONSPERLINE 3",
       "  ! not read: unknown keyword \"RIP_BUTONSPERLINE\"; did you mean RIP_BUTTONSPERLINE?\n",
       true},
      {"DLEIM1 '+'", "  ! not read: unknown keyword \"DLEIM1\"; did you mean DELIM1?\n", true},
      {"COLOUR 7", "  ! not read: unknown keyword \"COLOUR\"\n", true},
      {"FFOREGROUND red",
       "  ! not read: FFOREGROUND needs a number; \"red\" is not one (red is 4)\n", true},
      {"NOPTBACK 14x", "  ! not read: NOPTBACK needs a number; \"14x\" is not one\n", true},
      {"NOPTBACK ;30", "  ! not read: NOPTBACK needs a number after it\n", true},
      {"NOPTBACK", "  ! not read: NOPTBACK has no value; it needs a number\n", true},
      {"SYSOP_GURU",
       "  ! not read: \"GURU\" is not a help level; write SYSOP_NOVICE, SYSOP_REGULAR or "
       "SYSOP_EXPERT\n",
       true},
      {"NO_HIDDEN", "  ! not read: HIDDEN never gets a menu, so there is no NO_HIDDEN\n", true},
      {" NO_RIP",
       "  ! not read: a leading blank keeps the keyword from being read (NO_RIP would be read "
       "without it)\n",
       true},
      {"  ORNAMENT 3", "  ! not read: a leading blank keeps the keyword from being read\n", true},
      {"NOTIME ;no clock",
       "  ! not read: NOTIME is looked for in the word after the first blank (here \"\"); write "
       "NOTIME alone on "
       "its line\n",
       true},
      // Refused values: the warning a run prints explains the line.
      {"DELIM1 *",
       "  ! no character for DELIM1 (write it between single quotes); DELIM1 is left unchanged\n",
       true},
      {"RIPKEY 'Z'", "  ! RIPKEY must be one of 1 to 8 or A to X; RIPKEY is left unchanged\n",
       true},
  });
  // The tab shows in caret notation.
  EXPECT_EQ(
      checkLine("NOPTBACK\t30").out,
      "Checking plexbars.cfg\n"
      "line 1: NOPTBACK^I30\n"
      "  ! not read: a tab after \"NOPTBACK\"; only a blank separates a keyword from its value\n"
      "summary: 1 line of plexbars.cfg needs attention\n");
}

TEST(Check, LinesThatDoMoreThanTheySay) {
  expectVerdicts({
      {"NO_RIPP",
       "  RIP menus: off\n  ! NO_RIP found inside the longer word NO_RIPP: RIP menus: off\n", true},
      {"ASSTSYSOP_EXPERT",
       "  ASSTSYSOP users get EXPERT\n  SYSOP users get EXPERT\n"
       "  ! ASSTSYSOP_EXPERT also matches SYSOP_EXPERT: SYSOP users get EXPERT as well\n",
       true},
      // The keyword is found, the help level is not.
      {"SYSOP_EXPERTS",
       "  SYSOP users get NOVICE\n  ! SYSOP_EXPERT found inside the longer word SYSOP_EXPERTS, but "
       "the help level is the "
       "word after the \"_\": \"EXPERTS\" is not NOVICE, REGULAR or EXPERT, so SYSOP users get "
       "NOVICE\n",
       true},
      {"XSYSOP_REGULAR",
       "  SYSOP users get REGULAR\n"
       "  ! SYSOP_REGULAR found inside the longer word XSYSOP_REGULAR: SYSOP users get REGULAR\n",
       true},
      // Between quotes, one character is read.
      {"CORNER1 '++'",
       "  top right corner: +\n  ~ CORNER1 takes one character; \"+\" after the first is not "
       "read\n",
       false},
      {"DELIM2,'=-='",
       "  horizontal box edge: =\n  ~ DELIM2 takes one character; \"-=\" after the first is not "
       "read\n",
       false},
      {"NO_RIP,DO_RIP",
       "  RIP menus: on\n  RIP menus: off\n  ! NO_RIP also matches DO_RIP: RIP menus: on as well\n",
       true},
      {"RIPKEY NOTIME",
       "  RIP key: O\n  time field: blanked\n  ! NOTIME found in the value \"NOTIME\": time field: "
       "blanked\n",
       true},
      {"CLOCK NoTime",
       "  time field: blanked\n  ! NOTIME found in the value \"NoTime\": time field: blanked\n",
       true},
      {"   NOSYMBOL",
       "  title symbol: blanked\n  ! NOSYMBOL acts after the leading blank only because it is read "
       "from the value; "
       "no other keyword would\n",
       true},
      {"RIPKEY",
       "  RIP key: I\n  ! RIPKEY has no value and took a letter of its own line: RIP key: I\n",
       true},
      {"DELIM1",
       "  vertical box edge: E\n  ! DELIM1 has no value and took a letter of its own line: "
       "vertical box edge: E\n",
       true},
      {"N_RIP_BUTTONCOL blue",
       "  N RIP button faces: black (0)\n  ! N_RIP_BUTTONCOL needs a number; \"blue\" is not one "
       "and counts as 0\n",
       true},
      {"RIP_BUTTONFONT",
       "  RIP button font: 0 (default 8x8)\n  ! RIP_BUTTONFONT has no value; it counts as 0\n",
       true},
      {"DO_ANSI yes", "  text menus: on\n  ! DO_ANSI takes no value; \"yes\" is not read\n", true},
  });
}

// RIP numbers are moved into their range: RIP_BUTTONSPERLINE -3 ends at 53 as 99 does, while
// N_RIP_BACKGROUND -1 ends at 0. Text colours keep their low eight bits: 383 is 256 + 127, and 127
// is 7 * 16 + 15, white on light grey; background 17 gives 272, which leaves 16, a blue
// background. NFOREGROUND 20 is added to the light grey background, 7 * 16 + 20 = 132 = 8 * 16 +
// 4, and so becomes red on black with the blink bit set.
TEST(Check, ValuesOutOfRange) {
  expectVerdicts({
      // Changed to the nearest value RIPscrip can draw, as a run does.
      {"RIP_BUTTONSPERLINE 99",
       "  RIP buttons per row: 53\n  ! RIP_BUTTONSPERLINE must be 1 to 53; 53 is used\n", true},
      {"RIP_BUTTONSPERLINE -3",
       "  RIP buttons per row: 53\n  ! RIP_BUTTONSPERLINE must be 1 to 53; 53 is used\n", true},
      {"RIP_ICONSPERLINE 0",
       "  RIP icons per row: 1\n  ! RIP_ICONSPERLINE must be at least 1; 1 is used\n", true},
      {"RIP_BUTTONFONT 42",
       "  RIP button font: 10 (bold)\n  ! RIP_BUTTONFONT must be 0 to 10; 10 is used\n", true},
      {"RIP_BUTTFONTSIZE 99",
       "  RIP button font size: 10\n  ! RIP_BUTTFONTSIZE must be 1 to 10; 10 is used\n", true},
      {"RIP_HEADFONTSIZE 0",
       "  RIP header font size: 1\n  ! RIP_HEADFONTSIZE must be 1 to 10; 1 is used\n", true},
      {"M_RIP_MENUFORE 16",
       "  M RIP header frame: white (15)\n  ! M_RIP_MENUFORE must be 0 to 15; 15 is used\n", true},
      {"N_RIP_BACKGROUND -1",
       "  N RIP header panel: black (0)\n  ! N_RIP_BACKGROUND must be 0 to 15; 0 is used\n", true},
      // Kept as written: the low bits count, as any other mistake is marked.
      {"NOPTBACK 383",
       "  N title symbol: white on light grey\n  ! colours are 0 to 255; 383 counts as 127\n",
       true},
      {"NHEADER $9E",
       "  N header: yellow on blue, blinking\n"
       "  ~ a background of 8 or more sets the blink bit: the text blinks on most terminals\n",
       false},
      {"NBACKGROUND 9",
       "  N panel: black on blue, blinking\n"
       "  ~ a background of 8 or more sets the blink bit: the text blinks on most terminals\n",
       false},
      {"NBACKGROUND 17", "  N panel: black on blue\n  ! backgrounds are 0 to 15; 17 counts as 1\n",
       true},
      {"NFOREGROUND 20",
       "  N panel: red on black, blinking\n  ! foregrounds are 0 to 15; 20 adds into the "
       "background\n"
       "  ~ a background of 8 or more sets the blink bit: the text blinks on most terminals\n",
       true},
  });
}

// The command number and the file are judged apart, so 70000 with a file that is not there gets
// both findings. No effect is listed, since the icon reaches no button. 99 is a number that can be
// read but is too low, and so gets another message than `many`.
TEST(Check, IconLines) {
  expectVerdicts({
      {"ICONFILE 99 MAIL",
       "  ! command number 99 is below 100, where no icons go: the icon is not used\n", true},
      {"ICONFILE 120 NOSUCH", "  ! icon file NOSUCH.ICN not found: the icon is not used\n", true},
      {"ICONFILE many MAIL",
       "  ! no command number (0 to 65535) after ICONFILE: the icon is not used\n", true},
      {"ICONFILE 70000 NOSUCH.ICN",
       "  ! no command number (0 to 65535) after ICONFILE: the icon is not used\n"
       "  ! icon file NOSUCH.ICN not found: the icon is not used\n",
       true},
  });
}

// An icon file the caller's terminal cannot draw as an icon, as the
// original terminal was seen to draw each.
TEST(Check, IconFilesThatAreNoIcons) {
  // Builds the four bytes an icon begins with: the width less one, then the height less one, each
  // with its low byte first. A width of 641 is stored as 640, 0x0280, so as the bytes 80 02.
  auto header = [](int width, int height) {
    return std::string{static_cast<char>((width - 1) & 0xFF), static_cast<char>((width - 1) >> 8),
                       static_cast<char>((height - 1) & 0xFF),
                       static_cast<char>((height - 1) >> 8)};
  };
  // The image after the header takes 4 * ((width + 7) / 8) * height bytes. 32 by 32 needs 4 * 4 *
  // 32 = 512, with the header 516, so 514 bytes leave two to spare and 511 are one short. 640 by
  // 350 passes; 641 wide or 351 high is a finding although the image is complete. "Hello, world!"
  // begins with 0x6548 and 0x6C6C, which plus one are 25929 and 27757.
  struct Case {
    std::string bytes;
    const char* finding;  // "" for none
  } cases[] = {
      {kIcon, ""},
      // A single pixel is drawn; so is a file with bytes to spare.
      {header(1, 1) + std::string(4, '\xFF'), ""},
      {header(32, 32) + std::string(514, '\0'), ""},
      {header(640, 350) + std::string(4 * 80 * 350, '\0'), ""},
      {"",
       "  ! icon file MAIL.ICN is no RIPscrip icon (0 bytes): the original terminal draws "
       "nothing for it\n"},
      {"abc",
       "  ! icon file MAIL.ICN is no RIPscrip icon (3 bytes): the original terminal draws "
       "nothing for it\n"},
      {"Hello, world!\r\n",
       "  ! icon file MAIL.ICN is no RIPscrip icon (its first bytes make it 25929 by 27757 "
       "pixels): the original terminal draws lines across the screen for it\n"},
      {header(641, 10) + std::string(4 * 81 * 10, '\0'),
       "  ! icon file MAIL.ICN is no RIPscrip icon (its first bytes make it 641 by 10 pixels): "
       "the original terminal draws lines across the screen for it\n"},
      {header(16, 351) + std::string(4 * 2 * 351, '\0'),
       "  ! icon file MAIL.ICN is no RIPscrip icon (its first bytes make it 16 by 351 pixels): "
       "the original terminal draws lines across the screen for it\n"},
      {header(32, 32) + std::string(511, '\0'),
       "  ! icon file MAIL.ICN ends inside its image (515 of the 516 bytes a 32 by 32-pixel "
       "icon needs): the terminal draws the rest black\n"},
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    fs.addFile("plexbars.cfg", "ICONFILE 120 MAIL\r\n");
    // Stored in lower case while the line says MAIL: the file is found whatever the case of its
    // name, and the report prints MAIL.ICN.
    fs.addFile("mail.icn", c.bytes);
    Checked r = check(fs);
    // A damaged icon still goes on the buttons, so the effect line is expected in each case. The
    // finding follows it and turns the status to 1.
    bool clean = std::string(c.finding).empty();
    EXPECT_EQ(r.out, std::string("Checking plexbars.cfg\nline 1: ICONFILE 120 MAIL\n"
                                 "  icon MAIL.ICN on the buttons of command 120\n") +
                         c.finding +
                         (clean ? "summary: nothing needs attention\n"
                                : "summary: 1 line of plexbars.cfg needs attention\n"))
        << c.bytes.size();
    EXPECT_EQ(r.status, clean ? 0 : 1);
  }
  // An icon file the check cannot read says nothing of the callers' copies.
  FakeFileSystem fs;
  fs.addFile("plexbars.cfg", "ICONFILE 120 MAIL\r\n");
  fs.addFile("MAIL.ICN", "");
  // An empty MAIL.ICN that can be read is a finding, the 0-byte case above, with status 1. Status
  // 0 here therefore shows that after a failed read the contents are not judged.
  fs.faults.push_back({FileOp::Read, "MAIL.ICN", 5});
  EXPECT_EQ(check(fs).status, 0);
}

// The output switches as a whole: what a run would write at all.
TEST(Check, OutputThatReachesNoOne) {
  // Shared by the two cases in which both menus end up off. It stands under the line that turned
  // off the second of them, whichever that is.
  const std::string nothing =
      "  ! with the text and the RIP menus both off, a run writes no display file (it says \"I "
      "just do nothing\")\n";
  // The switches are judged by their state after the last line, but the finding is printed under a
  // single line. In the third case NO_ANSI stands twice and the later one gets it. In the fourth
  // DO_ANSI undoes the first line, and text menus alone, with RIP off, need no finding.
  struct Case {
    const char* configuration;
    std::string report;  // after "Checking plexbars.cfg"
  } cases[] = {
      {"NO_ANSI\r\nNO_RIP\r\n",
       "line 1: NO_ANSI\n  text menus: off\nline 2: NO_RIP\n  RIP menus: off\n" + nothing},
      {"NO_RIP\r\nNOTIME\r\nno_ansi\r\n",
       "line 1: NO_RIP\n  RIP menus: off\nline 2: NOTIME\n  time field: blanked\n"
       "line 3: no_ansi\n  text menus: off\n" +
           nothing},
      // The callers without the RIP key are sent RIPscrip: at the line that
      // turned the text menus off last.
      {"NO_ANSI\r\nRIPKEY 'Q'\r\nNO_ANSI\r\n",
       "line 1: NO_ANSI\n  text menus: off\nline 2: RIPKEY 'Q'\n  RIP key: Q\n"
       "line 3: NO_ANSI\n  text menus: off\n"
       "  ! the display file holds the RIP menus alone, which every caller is sent: one without "
       "the RIP key (Q) sees their RIPscrip commands as text\n"},
      // Turned on again, nothing is amiss.
      {"NO_ANSI\r\nNO_RIP\r\nDO_ANSI\r\n",
       "line 1: NO_ANSI\n  text menus: off\nline 2: NO_RIP\n  RIP menus: off\n"
       "line 3: DO_ANSI\n  text menus: on\n"},
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    fs.addFile("plexbars.cfg", c.configuration);
    Checked r = check(fs);
    // Whether attention is needed is read from the expected text. The finding counts against the
    // one line it stands under, so the summary says 1 line even where two switches together caused
    // it.
    bool clean = c.report.find("  ! ") == std::string::npos;
    EXPECT_EQ(r.out, "Checking plexbars.cfg\n" + c.report +
                         (clean ? "summary: nothing needs attention\n"
                                : "summary: 1 line of plexbars.cfg needs attention\n"))
        << c.configuration;
  }
}

// A whole file: comments and empty lines pass without a word, the line
// numbers are the file's, the summary counts lines.
TEST(Check, AWholeFile) {
  FakeFileSystem fs;
  fs.addFile("Plexbars.cfg",
             "; main menus\r\n"
             "NHEADER $1E\r\n"
             "\r\n"
             "NHEADR 14\r\n"
             "ASSTSYSOP_EXPERT\r\n"
             "ICONFILE 120 NOSUCH\r\n"
             "NBACKGROUND 9\r\n");
  // check goes through the files twice, so the log looked at below covers both the printed run and
  // the plain build of the report.
  Checked r = check(fs);
  EXPECT_EQ(r.out,
            "Checking plexbars.cfg\n"
            "line 2: NHEADER $1E\n"
            "  N header: yellow on blue\n"
            "line 4: NHEADR 14\n"
            "  ! not read: unknown keyword \"NHEADR\"; did you mean NHEADER?\n"
            "line 5: ASSTSYSOP_EXPERT\n"
            "  ASSTSYSOP users get EXPERT\n"
            "  SYSOP users get EXPERT\n"
            "  ! ASSTSYSOP_EXPERT also matches SYSOP_EXPERT: SYSOP users get EXPERT as well\n"
            "line 6: ICONFILE 120 NOSUCH\n"
            "  ! icon file NOSUCH.ICN not found: the icon is not used\n"
            "line 7: NBACKGROUND 9\n"
            "  N panel: black on blue, blinking\n"
            "  ~ a background of 8 or more sets the blink bit: the text blinks on most terminals\n"
            "summary: 3 lines of plexbars.cfg need attention (1 note)\n");
  EXPECT_EQ(r.status, 1);
  // Nothing was written, removed or renamed.
  for (const auto& [op, path] : fs.log)
    EXPECT_TRUE(op == FileOp::Open || op == FileOp::Read || op == FileOp::Close)
        << fileOpName(op) << " " << path;
}

TEST(Check, AnotherFileOrNone) {
  FakeFileSystem fs;
  fs.addFile("plexbars.cfg", "NHEADR 14\r\n");
  fs.addFile("test.cfg", "NO_RIP\r\n");
  // plexbars.cfg with its misspelt keyword is still there. That the report has no word of it shows
  // that a named file is read in its place and not in addition to it.
  Checked other = check(fs, "test.cfg");
  EXPECT_EQ(
      other.out,
      "Checking test.cfg\nline 1: NO_RIP\n  RIP menus: off\nsummary: nothing needs attention\n");
  EXPECT_EQ(other.status, 0);

  // A configuration asked for by name has to exist, so this is status 2 and no report.
  Checked missing = check(fs, "nosuch.cfg");
  EXPECT_EQ(missing.out, "plexbar: nosuch.cfg: not found\n");
  EXPECT_EQ(missing.status, 2);

  // Having no plexbars.cfg is an ordinary case, unlike the named file above: the default values
  // apply and the status is 0.
  FakeFileSystem empty;
  Checked none = check(empty);
  EXPECT_EQ(
      none.out,
      "No plexbars.cfg here: a run uses the default values\nsummary: nothing needs attention\n");
  EXPECT_EQ(none.status, 0);

  FakeFileSystem unreadable;
  unreadable.addFile("plexbars.cfg", "NOTIME\r\n");
  // The file is found but reading it fails. That must not pass for having no plexbars.cfg, or the
  // check would report on default values the sysop did not choose.
  unreadable.faults.push_back({FileOp::Read, "plexbars.cfg", 5});
  Checked stopped = check(unreadable);
  // As unreadable as one named with --config, and why.
  EXPECT_EQ(stopped.out, "plexbar: plexbars.cfg: Permission denied\n");
  EXPECT_EQ(stopped.status, 2);
}

TEST(Check, ColoursOnATerminal) {
  FakeFileSystem fs;
  fs.addFile("plexbars.cfg", "NHEADR 14\r\nNOTIME\r\n");
  // The only check made with colour on. Headings are bold, the finding and the summary that needs
  // attention are red, and the effect line has no codes. Each reset comes before the end of its
  // line, so no colour runs on into the next.
  Checked r = check(fs, std::nullopt, std::nullopt, true);
  EXPECT_EQ(r.out,
            "\x1b[1mChecking plexbars.cfg\x1b[0m\n"
            "\x1b[1mline 1: NHEADR 14\x1b[0m\n"
            "\x1b[31m  ! not read: unknown keyword \"NHEADR\"; did you mean NHEADER?\x1b[0m\n"
            "\x1b[1mline 2: NOTIME\x1b[0m\n"
            "  time field: blanked\n"
            "\x1b[31msummary: 1 line of plexbars.cfg needs attention\x1b[0m\n");
}

// A menu of `count` options that SYSOP alone sees, and one more each for
// every level.
std::string menuFor(int count, uint16_t type = 0) {
  // SYSOP sees count + 1 options and the other levels one: level -2 is open to all of them, level
  // 10 to SYSOP alone. The hot keys 0x80 + i stay within one byte up to a count of 128. Two
  // options with the same key would add a finding of their own and change the summaries expected
  // below.
  MenuDescription menu;
  menu.type = type;
  menu.title = "Main";
  // Command and level come in as int, which suits the sums the calls make, and are narrowed here
  // to the widths the menu holds. Fields not set keep their default values.
  auto add = [&](int command, int level, const std::string& text) {
    OptionDescription option;
    option.command = static_cast<uint16_t>(command);
    option.level = static_cast<int16_t>(level);
    option.text = text;
    menu.options.push_back(option);
  };
  add(100, -2, "All of us");
  // Each with a hot key of its own.
  for (int i = 0; i < count; ++i)
    add(102 + i, 10, std::string(1, static_cast<char>(0x80 + i)) + "Sysop");
  return menuFileBytes(menu);
}

// A text menu's height is its option rows plus 6: three for the title box, two for the option
// box's edges and one for the prompt. One option gives 7, the figure of the levels below SYSOP
// that have a text menu. REGULAR rows hold twenty options, so SYSOP's 54 or 55 take three rows and
// give 9.
TEST(Check, TextMenusOnTheScreen) {
  // NOVICE rows of three: 1 + 53 options in 18 rows, and the title box, the
  // option box's top and bottom and the prompt row, 24 rows above the
  // cursor's line. One option more needs a 19th row.
  const std::string fits =
      "Checking MAIN.MNU on the callers' screens\n"
      "  TWIT: text menus of 7 (NOVICE) and 7 (REGULAR) rows\n"
      "  DISGRACE: text menus of 7 (NOVICE) and 7 (REGULAR) rows\n"
      "  LIMITED: text menus of 7 (NOVICE) and 7 (REGULAR) rows\n"
      "  NORMAL: text menus of 7 (NOVICE) and 7 (REGULAR) rows\n"
      "  WORTHY: no text menu\n"
      "  PRIVIL: text menus of 7 (NOVICE) and 7 (REGULAR) rows\n"
      "  FAVORED: text menus of 7 (NOVICE) and 7 (REGULAR) rows\n"
      "  EXTRA: text menus of 7 (NOVICE) and 7 (REGULAR) rows\n"
      "  CLERK: text menus of 7 (NOVICE) and 7 (REGULAR) rows\n"
      "  ASSTSYSOP: text menus of 7 (NOVICE) and 7 (REGULAR) rows\n";
  FakeFileSystem fs;
  // NO_RIP keeps the RIP menus out of the level lines, so the figures are those of the text menus
  // alone. NO_WORTHY adds a level that has none.
  fs.addFile("plexbars.cfg", "NO_RIP\r\nNO_WORTHY\r\n");
  fs.addFile("MAIN.MNU", menuFor(53));
  // The name is given as main and found as MAIN.MNU. The comparison starts at the menu's heading,
  // which leaves out the verdicts on the two configuration lines.
  Checked r = check(fs, std::nullopt, "main");
  EXPECT_EQ(r.out.substr(r.out.find("Checking MAIN.MNU")),
            fits +
                "  SYSOP: text menus of 24 (NOVICE) and 9 (REGULAR) rows\nsummary: nothing needs "
                "attention\n");
  EXPECT_EQ(r.status, 0);

  // Takes the place of the first menu. SYSOP now has 55 options in 19 rows of three, and 19 + 6 =
  // 25, one row too many.
  fs.addFile("MAIN.MNU", menuFor(54));
  r = check(fs, std::nullopt, "main");
  EXPECT_EQ(r.out.substr(r.out.find("Checking MAIN.MNU")),
            fits +
                "  SYSOP: text menus of 25 (NOVICE) and 9 (REGULAR) rows\n"
                "  ! SYSOP: the NOVICE text menu has 25 rows; 24 fit above the cursor's line\n"
                "summary: MAIN.MNU does not fit the screen at 1 level\n");
  EXPECT_EQ(r.status, 1);

  // Novices of a chat menu get no title box; REGULAR rows hold twenty keys.
  fs.addFile("MAIN.MNU", menuFor(54, 3));
  // 55 options still take 19 rows, but without the three rows of the title box the height is 19 +
  // 3 = 22 and the finding is gone. The REGULAR menu keeps its title box and stays at 9.
  r = check(fs, std::nullopt, "main");
  EXPECT_NE(r.out.find("  SYSOP: text menus of 22 (NOVICE) and 9 (REGULAR) rows\nsummary: nothing "
                       "needs attention\n"),
            std::string::npos);

  // The RIP menus as the RIP layout places them: 21 buttons in rows of one
  // run below the screen, in rows of two they fit.
  fs.addFile("plexbars.cfg", "NO_ANSI\r\nRIP_BUTTONSPERLINE 1\r\n");
  // The option open to all makes it 21 buttons for SYSOP. A row of buttons takes 20 pixels, as the
  // two bottoms expected in this test show: 21 rows reach 510 and 13 rows reach 350, 160 pixels
  // for 8 rows.
  fs.addFile("MAIN.MNU", menuFor(20));
  r = check(fs, std::nullopt, "main");
  EXPECT_NE(r.out.find("  SYSOP: RIP menu down to pixel row 510 of 350\n"
                       "  ! SYSOP: the RIP menu runs below RIPscrip's 350-pixel screen; 7 buttons "
                       "fall below it; "
                       "RIP_BUTTONSPERLINE 2 would fit them\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.status, 1);
  // This is the value the finding proposed, so the menu must now fit: 21 buttons take 11 rows.
  // What is left in the summary comes from the configuration, where NO_ANSI sends RIPscrip to
  // callers without the RIP key as well.
  fs.addFile("plexbars.cfg", "NO_ANSI\r\nRIP_BUTTONSPERLINE 2\r\n");
  r = check(fs, std::nullopt, "main");
  EXPECT_EQ(r.out.substr(r.out.rfind("summary: ")),
            "summary: 1 line of plexbars.cfg needs attention\n")  // NO_ANSI's
      << r.out;

  // Where the buttons fit but the header's frame below them does not, the
  // line says so and no more.
  fs.addFile("plexbars.cfg", "NO_ANSI\r\nRIP_BUTTONSPERLINE 1\r\n");
  // 13 buttons in rows of one put the bottom of the frame at 350. The screen's pixel rows count
  // from 0 to 349, so the frame is already outside although each button is still on the screen.
  fs.addFile("MAIN.MNU", menuFor(12));
  r = check(fs, std::nullopt, "main");
  EXPECT_NE(r.out.find("  SYSOP: RIP menu down to pixel row 350 of 350\n"
                       "  ! SYSOP: the frame of the RIP menu runs below RIPscrip's 350-pixel "
                       "screen, its buttons do not; RIP_BUTTONSPERLINE 2 would fit it\n"),
            std::string::npos)
      << r.out;
  // With no button below the screen the count has nothing to say, so the wording with a number of
  // buttons must not appear.
  EXPECT_EQ(r.out.find("0 buttons"), std::string::npos) << r.out;
  fs.addFile("MAIN.MNU", menuFor(20));

  // A menu that cannot be read is no check at all.
  Checked missing = check(fs, std::nullopt, "nosuch");
  // The configuration was read without trouble, yet none of it is printed: one file that cannot be
  // read stops the whole report. The message names the file looked for, in upper case and with
  // .MNU, and not the name as typed.
  EXPECT_EQ(missing.out, "plexbar: NOSUCH.MNU: not found\n");
  EXPECT_EQ(missing.status, 2);
  // Seven bytes can be read but cannot be loaded as a menu. That counts as a failed check, status
  // 2, and not as a menu with findings.
  fs.addFile("SHORT.MNU", std::string(7, '\0'));
  EXPECT_EQ(check(fs, std::nullopt, "short").status, 2);
  // One that is there but cannot be read says why, as a run does.
  fs.faults.push_back({FileOp::Open, "MAIN.MNU", 5});
  // MAIN.MNU itself is unchanged; opening it now fails. The cause printed has to differ from "not
  // found", so that the sysop looks at the file's permissions and not at its name.
  Checked denied = check(fs, std::nullopt, "main");
  EXPECT_EQ(denied.out, "plexbar: MAIN.MNU: Permission denied\n");
  EXPECT_EQ(denied.status, 2);
  // A name that exists without being a regular file gets a third cause, apart from the two above.
  fs.addSpecial("FIFO.MNU");
  EXPECT_EQ(check(fs, std::nullopt, "fifo").out, "plexbar: FIFO.MNU: not a regular file\n");
}

// A menu of the given type and options, each {command, level, text}.
std::string menuOf(uint16_t type, const std::vector<OptionDescription>& options) {
  // Takes the options as given, where menuFor makes them up, so a test can choose texts, hot keys
  // and levels itself. The type decides whose colours are judged: in the cases below 0 is N, 1 is
  // M, 2 is F and 3 is C.
  MenuDescription menu;
  menu.type = type;
  menu.title = "Main";
  menu.options = options;
  return menuFileBytes(menu);
}

// The hot keys M, R, P and G differ, so these options add no finding about a shared key. Level -2
// is seen by all, 2 from NORMAL up and 10 by SYSOP. The hot key's colour goes with the command:
// light green for 101, yellow for 120 and 130, light magenta for 301. One background therefore
// hides some keys and leaves the others readable.
const std::vector<OptionDescription> kPlainOptions = {
    menuOption(101, -2, 0, 0, "Main menu"), menuOption(120, 2, 0, 0, "Read mail"),
    menuOption(130, 2, 0, 0, "Post a message"), menuOption(301, 10, 0, 0, "Goodbye")};

// What a caller cannot see or tell apart, each finding where it shows.
TEST(Check, WhatCallersSeeOfTheMenu) {
  // `findings` is the complete list for the menu's part. Green 2 and light green 10, or brown 6
  // and yellow 14, are eight apart: one colour and its bright form. FLBACK $7D is 7 * 16 + 13,
  // light magenta like Goodbye's key. A title of 12 is shown as 15 - 12 = 3, its bar's colour,
  // while a title of 3 is shown as 12 and can be read. The nine options sharing keys are two each
  // for A, B and C and three for D; Egg has E to itself and is not counted.
  struct Case {
    const char* configuration;
    uint16_t type;
    std::vector<OptionDescription> options;
    std::vector<std::string> findings;  // lines of the report, in order
    const char* summary;
  } cases[] = {
      // Text menus: light green on green, the bright form of the panel.
      {"MBACKGROUND 2\r\n",
       1,
       kPlainOptions,
       {"  ! M text menus: the hot key of \"Main menu\" (command 101) cannot be told from the "
        "panel: light green on "
        "green; MBACKGROUND changes the panel\n"},
       "summary: MAIN.MNU hides the hot keys of 1 option\n"},
      // Yellow on brown.
      {"NBACKGROUND 6\r\n",
       0,
       kPlainOptions,
       {"  ! N text menus: the hot keys of \"Read mail\" and \"Post a message\" cannot be told "
        "from the panel: "
        "yellow on brown; NBACKGROUND changes the panel\n"},
       "summary: MAIN.MNU hides the hot keys of 2 options\n"},
      // The option texts in the hot keys' own colour; a group without the
      // keyword keeps the grey panel.
      {"FLBACK $7D\r\n",
       2,
       kPlainOptions,
       {"  ! F text menus: the hot key of \"Goodbye\" (command 301) cannot be told from the option "
        "texts, light "
        "magenta on light grey as they are; FLBACK changes the texts\n"},
       "summary: MAIN.MNU hides the hot keys of 1 option\n"},
      // RIP: labels in the face's colour, an underline in the face's colour,
      // a title in its bar's colour: the terminal shows the bar pressed in,
      // N_RIP_HEADERCOLOR's 3 as cyan (3), but its letters as they are held,
      // N_RIP_HEADERTEXT's 12 as 15 - 12.
      {"N_RIP_BUTTONTEXT 9\r\nN_RIP_HEADERTEXT 12\r\n",
       0,
       kPlainOptions,
       {"  ! N RIP menus: the buttons' labels are drawn in their face's colour 9 (light blue); "
        "N_RIP_BUTTONTEXT or "
        "N_RIP_BUTTONCOL changes it\n",
        "  ! N RIP menus: the title is drawn in its bar's colour 3 (cyan); N_RIP_HEADERTEXT "
        "or "
        "N_RIP_HEADERCOLOR changes it\n"},
       "summary: MAIN.MNU hides the hot keys of 4 options; 1 other finding on MAIN.MNU needs "
       "attention\n"},
      {"C_RIP_BUTTONCOL 10\r\n",
       3,
       kPlainOptions,
       {"  ! C RIP menus: the underline that marks the hot key of \"Main menu\" (command 101) is "
        "drawn in the "
        "buttons' face colour 10 (light green); C_RIP_BUTTONCOL changes the face\n"},
       "summary: MAIN.MNU hides the hot keys of 1 option\n"},
      // Two options one level sees with one hot key, whatever its case; the
      // group grows where a third joins it.
      {"",
       0,
       {menuOption(120, 2, 0, 0, "Read mail"), menuOption(121, 2, 0, 0, "reply"),
        menuOption(122, 10, 0, 0, "Rest"), menuOption(123, 2, 0, 0, "Quit")},
       {"  ! NORMAL and above: \"Read mail\" and \"reply\" have the same hot key R; a caller's key "
        "chooses one of "
        "them\n",
        "  ! SYSOP: \"Read mail\", \"reply\" and \"Rest\" have the same hot key R; a caller's key "
        "chooses one of them\n"},
       "summary: 2 findings on MAIN.MNU need attention\n"},
      // More than three keys shared at one level: one finding names them.
      {"",
       0,
       {menuOption(120, 2, 0, 0, "Apple"), menuOption(121, 2, 0, 0, "aim"),
        menuOption(122, 2, 0, 0, "Bee"), menuOption(123, 2, 0, 0, "bow"),
        menuOption(124, 2, 0, 0, "Cat"), menuOption(125, 2, 0, 0, "cup"),
        menuOption(126, 2, 0, 0, "Dog"), menuOption(127, 2, 0, 0, "dig"),
        menuOption(128, 2, 0, 0, "dot"), menuOption(129, 2, 0, 0, "Egg")},
       {"  ! NORMAL and above: 9 options share 4 hot keys (A B C D); a caller's key chooses one "
        "of the options that have it\n"},
       "summary: 1 finding on MAIN.MNU needs attention\n"},
      // A menu's control bytes are shown, not sent to the sysop's terminal.
      {"",
       0,
       {menuOption(120, 10, 0, 0, "\x1b[2J"), menuOption(121, 10, 0, 0, "\x1bq")},
       {"  ! SYSOP: \"^[[2J\" and \"^[q\" have the same hot key ^[; a caller's key chooses one of "
        "them\n"},
       "summary: 1 finding on MAIN.MNU needs attention\n"},
      // An icon option: the icon alone, and nothing to click without it.
      {"ICONFILE 120 MAIL.ICN\r\n",
       0,
       kPlainOptions,
       {"  ~ NORMAL and above: RIP shows \"Read mail\" as the icon MAIL.ICN without its text; a "
        "caller who lacks "
        "MAIL.ICN sees a dashed \"not available\" box there and cannot click it\n"},
       "summary: nothing needs attention (1 note)\n"},
      // Without text menus the text colours hide nothing; without RIP menus
      // neither do the RIP colours.
      {"NO_ANSI\r\nNBACKGROUND 6\r\n",
       0,
       kPlainOptions,
       {},
       "summary: 1 line of plexbars.cfg needs attention\n"},
      // Letters that were the bar's colour before it was pressed in show.
      {"N_RIP_HEADERTEXT 3\r\n", 0, kPlainOptions, {}, "summary: nothing needs attention\n"},
      {"NO_RIP\r\nN_RIP_BUTTONTEXT 9\r\nICONFILE 120 MAIL.ICN\r\n",
       0,
       kPlainOptions,
       {},
       "summary: nothing needs attention\n"},
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    fs.addFile("plexbars.cfg", c.configuration);
    // Without this file the cases with an ICONFILE line would report an icon that is not found,
    // and the note on the icon option would not be what is tested.
    fs.addFile("MAIL.ICN", kIcon);
    fs.addFile("MAIN.MNU", menuOf(c.type, c.options));
    Checked r = check(fs, std::nullopt, "main");
    // Findings on configuration lines are printed before this heading and are cut off here. The
    // summary still counts them, which is why the case with NO_ANSI expects no finding but 1 line
    // needing attention.
    std::string menuPart = r.out.substr(r.out.find("Checking MAIN.MNU"));
    size_t at = 0;
    for (const std::string& finding : c.findings) {
      // The search starts where the last finding was found, so their order is checked too. A miss
      // leaves `at` at npos, and the findings after it are then reported as not found as well.
      at = menuPart.find(finding, at);
      EXPECT_NE(at, std::string::npos) << c.configuration << "\n"
                                       << finding << "\nin\n"
                                       << menuPart;
    }
    // The loop above would pass over a finding that no case expects. Here each marked line of the
    // menu's part is collected and the whole compared, so an extra one fails the test.
    std::string others;
    std::istringstream lines(menuPart);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("  ! ", 0) == 0 || line.rfind("  ~ ", 0) == 0) others += line + "\n";
    std::string expected;
    for (const std::string& finding : c.findings) expected += finding;
    EXPECT_EQ(others, expected) << c.configuration;
    EXPECT_EQ(menuPart.substr(menuPart.rfind("summary: ")), c.summary) << c.configuration;
    // The expected status is taken from the expected summary: one that begins with "summary:
    // nothing" means 0, with or without a note after it.
    EXPECT_EQ(r.status, std::string(c.summary).rfind("summary: nothing", 0) == 0 ? 0 : 1)
        << c.configuration;
  }
}

// A menu whose text part the host's jumps cannot reach is refused by a run;
// the check says so first, with the options that fit.
TEST(Check, AMenuTooLargeForTheJumps) {
  // With level -2 each option is in the menus of all levels, so one more option adds its bytes to
  // the text part many times over. A few dozen options are enough to reach the limit.
  auto options = [](int count) {
    std::vector<OptionDescription> o;
    for (int i = 0; i < count; ++i)
      o.push_back(menuOption(200 + i, -2, 1, 0, "Option " + std::to_string(i)));
    return o;
  };
  FakeFileSystem fs;
  fs.addFile("MAIN.MNU", menuOf(0, options(255)));
  Checked r = check(fs, std::nullopt, "main");
  EXPECT_NE(r.out.find("Checking MAIN.MNU on the callers' screens\n"
                       "  ! the text menus take 360125 bytes; the host's jumps reach at most "
                       "99999: a run refuses this "
                       "menu; the first 70 of its 255 options fit\n"),
            std::string::npos)
      << r.out;
  // The text expected ends after the semicolon: the limit on the jumps must come first in the
  // summary, and what follows it is not compared here.
  EXPECT_NE(r.out.find("summary: MAIN.MNU is too large for the host's jumps; "), std::string::npos)
      << r.out;
  EXPECT_EQ(r.status, 1);

  // As a run finds it.
  for (auto [count, status] : {std::pair{70, 0}, {71, 1}}) {
    // 70 is the number of options the finding above says will fit, and 71 is the first too many.
    // The run has to accept the one and refuse the other, which ties the figure the check prints
    // to the limit the run keeps.
    fs.addFile("MAIN.MNU", menuOf(0, options(count)));
    std::string out;
    FakeConsole console{&out};
    EXPECT_EQ(runPlexbar({"main"}, fs, console, Build::Dos), status) << count << out;
  }
}

// The report as JSON: every finding with its kind, where it is and its
// words; what each line set, colours as the caller sees them; each level's
// screens.
TEST(Check, TheReportAsJson) {
  FakeFileSystem fs;
  // One line for each shape of `did`: a text colour with its attribute, a RIP colour with its
  // element, a line that did nothing and has an empty list, and a switch with just its words. $9E
  // is 158, 9 * 16 + 14: foreground 14, and background 9, which is given as 1 with `blink` true.
  fs.addFile("plexbars.cfg", "NHEADER $9E\r\nN_RIP_HEADERCOLOR 4\r\nNHEADR 14\r\nNO_RIP\r\n");
  // Both options are for SYSOP and begin with R, so there is one shared hot key and `andAbove` is
  // false. The byte 0x81 has to arrive as the two bytes C3 BC, since a JSON document is UTF-8.
  fs.addFile("MAIN.MNU", menuOf(0, {menuOption(120, 10, 0, 0, "Read mail"),
                                    menuOption(121, 10, 0, 0, "Reply \x81")}));
  std::string out;
  FakeConsole console{&out};
  EXPECT_EQ(runCheck(fs, console, std::nullopt, "main", CheckOutput::Json), 1);
  // Two stretches of the document: from its start to the first level, and from the last level to
  // its end. The levels between them are not compared. The findings stand in one list, those on
  // the configuration first, with a line number, then the menu's, with a level; what does not
  // apply is null.
  const char* const parts[] = {
      "{\n"
      "  \"format\": 1,\n"
      "  \"status\": 1,\n"
      "  \"configuration\": {\n"
      "    \"file\": \"plexbars.cfg\",\n"
      "    \"found\": true,\n"
      "    \"lines\": [\n"
      "      {\n"
      "        \"line\": 1,\n"
      "        \"text\": \"NHEADER $9E\",\n"
      "        \"did\": [\n"
      "          {\n"
      "            \"keyword\": \"NHEADER\",\n"
      "            \"text\": \"N header: yellow on blue, blinking\",\n"
      "            \"attribute\": {\n"
      "              \"value\": 158,\n"
      "              \"foreground\": {\n"
      "                \"number\": 14,\n"
      "                \"name\": \"yellow\"\n"
      "              },\n"
      "              \"background\": {\n"
      "                \"number\": 1,\n"
      "                \"name\": \"blue\"\n"
      "              },\n"
      "              \"blink\": true\n"
      "            }\n"
      "          }\n"
      "        ]\n"
      "      },\n"
      "      {\n"
      "        \"line\": 2,\n"
      "        \"text\": \"N_RIP_HEADERCOLOR 4\",\n"
      "        \"did\": [\n"
      "          {\n"
      "            \"keyword\": \"N_RIP_HEADERCOLOR\",\n"
      "            \"text\": \"N RIP title bars: red (4)\",\n"
      "            \"colour\": {\n"
      "              \"number\": 4,\n"
      "              \"name\": \"red\"\n"
      "            },\n"
      "            \"element\": \"title bars\",\n"
      "            \"inverted\": false\n"
      "          }\n"
      "        ]\n"
      "      },\n"
      "      {\n"
      "        \"line\": 3,\n"
      "        \"text\": \"NHEADR 14\",\n"
      "        \"did\": []\n"
      "      },\n"
      "      {\n"
      "        \"line\": 4,\n"
      "        \"text\": \"NO_RIP\",\n"
      "        \"did\": [\n"
      "          {\n"
      "            \"keyword\": \"NO_RIP\",\n"
      "            \"text\": \"RIP menus: off\"\n"
      "          }\n"
      "        ]\n"
      "      }\n"
      "    ]\n"
      "  },\n"
      "  \"menu\": {\n"
      "    \"file\": \"MAIN.MNU\",\n"
      "    \"ripScreenHeight\": 350,\n"
      "    \"levels\": [\n"
      "      {\n"
      "        \"level\": \"TWIT\",\n",
      // ... to SYSOP, the last.
      "      {\n"
      "        \"level\": \"SYSOP\",\n"
      "        \"textMenu\": true,\n"
      "        \"textRows\": {\n"
      "          \"novice\": 7,\n"
      "          \"regular\": 7\n"
      "        },\n"
      "        \"ripMenu\": false,\n"
      "        \"ripBottom\": null,\n"
      "        \"fits\": true,\n"
      "        \"text\": \"SYSOP: text menus of 7 (NOVICE) and 7 (REGULAR) rows\"\n"
      "      }\n"
      "    ]\n"
      "  },\n"
      "  \"findings\": [\n"
      "    {\n"
      "      \"kind\": \"blink-bit\",\n"
      "      \"severity\": \"note\",\n"
      "      \"keyword\": \"NHEADER\",\n"
      "      \"line\": 1,\n"
      "      \"level\": null,\n"
      "      \"andAbove\": false,\n"
      "      \"text\": \"a background of 8 or more sets the blink bit: the text blinks on most "
      "terminals\"\n"
      "    },\n"
      "    {\n"
      "      \"kind\": \"unknown-keyword\",\n"
      "      \"severity\": \"attention\",\n"
      "      \"keyword\": \"NHEADR\",\n"
      "      \"line\": 3,\n"
      "      \"level\": null,\n"
      "      \"andAbove\": false,\n"
      "      \"text\": \"not read: unknown keyword \\\"NHEADR\\\"; did you mean NHEADER?\"\n"
      "    },\n"
      "    {\n"
      "      \"kind\": \"same-hot-key\",\n"
      "      \"severity\": \"attention\",\n"
      "      \"keyword\": null,\n"
      "      \"line\": null,\n"
      "      \"level\": \"SYSOP\",\n"
      "      \"andAbove\": false,\n"
      // Code page 437 as UTF-8.
      "      \"text\": \"SYSOP: \\\"Read mail\\\" and \\\"Reply \xC3\xBC\\\" have the same hot key "
      "R; a caller's key chooses one of them\"\n"
      "    }\n"
      "  ],\n"
      "  \"summary\": {\n"
      "    \"text\": \"1 line of plexbars.cfg needs attention; 1 finding on MAIN.MNU needs "
      "attention (1 note)\",\n"
      "    \"linesNeedingAttention\": 1,\n"
      "    \"levelsNotFitting\": 0,\n"
      "    \"hiddenKeys\": 0,\n"
      "    \"notes\": 1\n"
      "  }\n"
      "}\n"};
  // `at` is the end of the part found last, so the second part has to come after the first. That
  // it equals the size at the end shows that nothing follows the second part.
  size_t at = 0;
  for (const char* part : parts) {
    size_t found = out.find(part, at);
    EXPECT_NE(found, std::string::npos) << part << "\nnot after " << at << " in\n" << out;
    // A part that is not found leaves `at` where it was, so the next one is still looked for and
    // reported for itself.
    if (found != std::string::npos) at = found + strlen(part);
  }
  EXPECT_EQ(at, out.size());

  // Control bytes are escaped; the line as read is kept.
  fs.addFile("plexbars.cfg", "NHEADR\t\"x\\\x01\r\n");
  // The console goes on adding to the same string, so the first document has to be cleared away.
  out.clear();
  runCheck(fs, console, std::nullopt, std::nullopt, CheckOutput::Json);
  EXPECT_NE(out.find("\"text\": \"NHEADR\\t\\\"x\\\\\\u0001\""), std::string::npos) << out;
}

// The document of a check that cannot be made; the message stays on
// standard error.
TEST(Check, AFailureAsJson) {
  FakeFileSystem fs;
  std::string all;
  // The console puts both streams into `all` and keeps each apart in `output` and `errors`. They
  // are compared apart because a script that parses standard output must find the document there
  // and no message in front of it.
  FakeConsole console{&all};
  EXPECT_EQ(runCheck(fs, console, std::string("nosuch.cfg"), std::nullopt, CheckOutput::Json), 2);
  EXPECT_EQ(console.output,
            "{\n"
            "  \"format\": 1,\n"
            "  \"status\": 2,\n"
            "  \"error\": {\n"
            "    \"file\": \"nosuch.cfg\",\n"
            "    \"cause\": \"not found\"\n"
            "  }\n"
            "}\n");
  EXPECT_EQ(console.errors, "plexbar: nosuch.cfg: not found\n");
}

// --json goes with --check alone.
TEST(Check, JsonOnTheCommandLine) {
  FakeFileSystem fs;
  fs.addFile("plexbars.cfg", "NOTIME\r\n");
  std::string out;
  FakeConsole console{&out};
  // --json stands before --check here, so the two are accepted without regard to their order.
  EXPECT_EQ(runPlexbar({"--json", "--check"}, fs, console, Build::Dos), 0);
  // Only the beginning is compared: with position 0, rfind can find the text at the very start and
  // nowhere else.
  EXPECT_EQ(out.rfind("{\n  \"format\": 1,\n  \"status\": 0,\n", 0), 0u) << out;
  out.clear();
  // There is no MAIN.MNU in `fs`, yet the message is about the option: the command line is refused
  // before the menu is looked for.
  EXPECT_EQ(runPlexbar({"--json", "main"}, fs, console, Build::Dos), 2);
  EXPECT_EQ(out,
            "plexbar: --json goes with --check\n"
            "Try 'plexbar --help' for more information.\n");
}

}  // namespace

// The configuration's text and the menu a caller holds give the report the
// files give, and are not read again; a held menu that is not the file the
// name finds is not used.
TEST(Check, WhatTheCallerHoldsIsNotReadAgain) {
  MenuDescription description;
  description.title = "MAIN";
  description.options = {menuOption(120, Level::TWIT, 0, 0, "Read mail"),
                         menuOption(301, Level::NORMAL, 0, 0, "Goodbye")};
  // The same bytes serve as the file and, once parsed, as the held menu. A difference between the
  // two reports can then come only from the way the inputs reached the check.
  const std::string menuBytes = menuFileBytes(description);
  // An empty configuration and none at all are different cases: the first is held as a pointer to
  // an empty string, the second as nullptr. In the last case the held menu goes by main.mnu while
  // the name finds MAIN.MNU. The two paths differ in case alone, and that is enough for the held
  // menu not to be used.
  struct Case {
    const char* what;
    std::optional<std::string> configuration;
    std::string menuPath;
  } cases[] = {
      {"icons and lines to judge",
       "NHEADR 14\r\nICONFILE 120 MAIL\r\nICONFILE 121 NOSUCH\r\nICONFILE 99 MAIL\r\nNO_ANSI\n",
       "MAIN.MNU"},
      {"an empty file", "", "MAIN.MNU"},
      {"no file", std::nullopt, "MAIN.MNU"},
      {"another menu file held", "NHEADER $4E\r\n", "main.mnu"},
  };
  CompiledMenu heldMenu;
  std::string problem;
  // ASSERT and not EXPECT: without a parsed menu the cases have nothing to hold, so the test ends
  // here.
  ASSERT_EQ(parseCompiledMenu(menuBytes, &heldMenu, &problem), MenuLoad::Loaded);
  CompiledMenu otherMenu;
  otherMenu.title = " OTHER";
  for (const Case& c : cases) {
    FakeFileSystem fs;
    fs.addFile("MAIN.MNU", menuBytes);
    fs.addFile("MAIL.ICN", kIcon);
    if (c.configuration) fs.addFile("plexbars.cfg", *c.configuration);
    // The report made from the files is the measure for the run with held inputs.
    Checked fromFiles = check(fs, std::nullopt, "main");
    // The opens of the run before must not be counted, so the log starts again empty.
    fs.log.clear();

    bool heldIsTheFile = c.menuPath == "MAIN.MNU";
    HeldInputs held;
    // `held` points at the case's own string and at the menus declared above, which outlive the
    // call. configurationRead stays nullptr, so the held text is still parsed here; what is spared
    // is reading it from the file.
    held.configuration = c.configuration ? &*c.configuration : nullptr;
    held.menu = heldIsTheFile ? &heldMenu : &otherMenu;
    held.menuPath = c.menuPath;
    std::string out;
    FakeConsole console{&out};
    EXPECT_EQ(runCheck(fs, console, std::nullopt, "main", CheckOutput::Text, held),
              fromFiles.status)
        << c.what;
    EXPECT_EQ(out, fromFiles.out) << c.what;
    int configurationReads = 0, menuReads = 0;
    // A comparison adds 0 or 1 to its count. Other files, such as the icons named in the
    // configuration, may still be opened and are not counted.
    for (const auto& [op, path] : fs.log) {
      configurationReads += op == FileOp::Open && path == "plexbars.cfg";
      menuReads += op == FileOp::Open && path == "MAIN.MNU";
    }
    EXPECT_EQ(configurationReads, 0) << c.what;
    // A held menu that does not match costs exactly one open of the file the name finds, and one
    // that matches costs none.
    EXPECT_EQ(menuReads, heldIsTheFile ? 0 : 1) << c.what;
  }
}

}  // namespace plexbar
