/*
 * Pins down how parseRip splits RIP text into commands, decodes their numbers and texts, and
 * reports what it cannot read. Most tests feed it short literal lines, some through a helper that
 * insists on one clean command. One test runs through all short strings of the bytes with a
 * special meaning, and the last follows a whole display file through reader, parser and listing.
 */
#include "picture/rip_parse.h"

#include <gtest/gtest.h>

#include "plexview/rip_listing.h"
#include "reader/host_reader.h"
#include "testsupport/display_fixtures.h"
#include "testsupport/display_reading.h"

namespace plexbar {

namespace {

// Parses one line and returns its single command. EXPECT is used because ASSERT cannot return from
// a function with a result; if nothing was parsed, an empty command comes back instead of a read
// past the end.
RipCommand only(const std::string& line) {
  RipStream stream = parseRip(line + "\r\n", {});
  EXPECT_TRUE(stream.problems.empty())
      << line << ": " << (stream.problems.empty() ? "" : stream.problems[0].message);
  EXPECT_EQ(stream.commands.size(), 1u) << line;
  return stream.commands.empty() ? RipCommand{} : stream.commands[0];
}

}  // namespace

TEST(RipParse, HeaderCommandsOfTheWorkedExample) {
  // Numbers are base 36, mostly two digits each: "0K" is 20, "0A" is 10, "H7" is 17 * 36 + 7 =
  // 619, "32" is 110 and "1N" is 59. The last two take one digit each.
  RipCommand frame = only("!|1U0K0AH7321N00<><>");
  EXPECT_EQ(frame.name, "1U");
  EXPECT_EQ(frame.numbers, (std::vector<int>{20, 10, 619, 110, 59, 0, 0}));
  // The three texts joined are empty only if each of them is.
  EXPECT_EQ(frame.icon + frame.label + frame.hostCommand, "");

  RipCommand panel = only("!|1U0P1GH22I1N10<><>");
  EXPECT_EQ(panel.numbers, (std::vector<int>{25, 52, 614, 90, 59, 1, 0}));

  RipCommand title = only("!|1U1Y0FH2161N10<> Main Menu<>");
  EXPECT_EQ(title.numbers, (std::vector<int>{70, 15, 614, 42, 59, 1, 0}));
  EXPECT_EQ(title.label, " Main Menu");

  // The flags take four digits: "00LC" is 21 * 36 + 12 = 768. The six zeros at the end are read as
  // one number.
  RipCommand frameStyle = only("!|1B00000200LC020F040E040600000F0E000000");
  EXPECT_EQ(frameStyle.numbers,
            (std::vector<int>{0, 0, 2, 768, 2, 15, 4, 14, 4, 6, 0, 0, 15, 14, 0}));
  // Here the flags "02YU" are 2 * 1296 + 34 * 36 + 30 = 3846, whose set bits are 1, 2, 8, 9, 10
  // and 11.
  RipCommand closing = only("!|1B00000202YU0207000B010900020E07000000");
  EXPECT_EQ(closing.numbers, (std::vector<int>{0, 0, 2, 3846, 2, 7, 0, 11, 1, 9, 0, 2, 14, 7, 0}));
  EXPECT_EQ(
      buttonStyleFlags(3846),
      "invertable, reset screen after click, plain button, bevel, mouse button, underline hot key");

  EXPECT_EQ(only("!|Y00000100").numbers, (std::vector<int>{0, 0, 1, 0}));
  EXPECT_EQ(only("!|w0000280P20").numbers, (std::vector<int>{0, 0, 80, 25, 2, 0}));
  RipCommand credit = only("!|@142NVornkel Design");
  EXPECT_EQ(credit.numbers, (std::vector<int>{40, 95}));
  EXPECT_EQ(credit.text, "Vornkel Design");
  // The literal is split after \x1B because a hex escape takes in all hex digits that follow, and
  // the zeros would join it.
  RipCommand query = only(
      "!|1\x1B"
      "0000((*Continue ? ::^m@_P_ress Enter to continue))");
  EXPECT_EQ(query.name, "1\x1B");
  EXPECT_EQ(query.text, "((*Continue ? ::^m@_P_ress Enter to continue))");
}

TEST(RipParse, SeveralCommandsOnALineAndEscapedTexts) {
  RipStream stream = parseRip("!|1K!|W00!|=00000001!|c00\r\n!|#|#|#\r\n", {});
  ASSERT_TRUE(stream.problems.empty());
  std::vector<std::string> names;
  for (const RipCommand& c : stream.commands) names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"1K", "W", "=", "c", "#", "#", "#"}));

  // The hot key "2A" is 2 * 36 + 10 = 82, the code of 'R'. In the label each backslash pair comes
  // out as the character it escapes.
  RipCommand button = only("!|1U0U1O4N232A00<>Read \\| \\! \\\\ it<>R");
  EXPECT_EQ(button.label, "Read | ! \\ it");
  EXPECT_EQ(button.hostCommand, "R");
  EXPECT_EQ(button.numbers[4], 'R');

  // A backslash at the end of a line carries the command on.
  RipCommand long_ = only("!|@0000first \\\r\nsecond");
  EXPECT_EQ(long_.text, "first second");

  // Host text codes inside a label stay as they are.
  RipCommand label = only(
      "!|1U1Y0FH2161N10<>\x17\x0D"
      "A \x17\x0DN<>");
  // The 0x0D inside a text code must not be taken for the end of the line.
  EXPECT_EQ(label.label,
            "\x17\x0D"
            "A \x17\x0DN");
}

// A command after a text starts with '|' alone; files written before that
// put "!|" there, and plexview reads them the same.
TEST(RipParse, CommandAfterATextWithOrWithoutItsBang) {
  // The same five commands in both spellings. Offsets are not compared, since the extra bangs
  // shift them.
  for (const char* line : {"!|1U0P1GH22I1N10<><>|Y02000200!|c00!|@142NVornkel "
                           "Design|1B00000200LC0200040E040C0000000E000000\r\n",
                           "!|1U0P1GH22I1N10<><>!|Y02000200!|c00!|@142NVornkel "
                           "Design!|1B00000200LC0200040E040C0000000E000000\r\n"}) {
    RipStream stream = parseRip(line, {});
    EXPECT_TRUE(stream.problems.empty()) << line;
    ASSERT_EQ(stream.commands.size(), 5u) << line;
    EXPECT_EQ(stream.commands[0].hostCommand, "");
    EXPECT_EQ(stream.commands[1].name, "Y");
    EXPECT_EQ(stream.commands[3].text, "Vornkel Design");
    EXPECT_EQ(stream.commands[4].name, "1B");
  }
}

TEST(RipParse, MalformedCommandsAreReportedAtTheirOffset) {
  struct Case {
    std::string line;
    uint32_t offset;
    std::string message;
  };
  // A problem with a command's parameters is placed at its '|', so 1 for the first command and 6
  // for the "W" after "!|c00!". A bad escape is placed at its backslash, here 8. Digits are upper
  // case only, which is why 'a' is refused.
  const Case cases[] = {
      {"!|Y000001", 1, "RIP command |Y: cut short at its reserved (6 parameter characters)"},
      {"!|c0a", 1, "RIP command |c: 'a' in its colour is not a MegaNum digit"},
      {"!|c00!|W001", 6, "RIP command |W: 1 characters more than its parameters"},
      {"!|1U0K0AH7321N00<>label", 1, "RIP command |1U: its text is not icon<>label<>host command"},
      {"Hello", 0, "text outside any RIP command: \"Hello\""},
      {"!|@0000a\\bc", 8, "a backslash that escapes none of \\ | !"},
      {"!x|c00", 1, "a character outside any RIP command: 'x'"},
  };
  for (const Case& c : cases) {
    RipStream stream = parseRip(c.line + "\r\n", {});
    // Exactly one problem, so a fault must not set off further reports from the rest of its line.
    // The assert also guards the index 0 below.
    ASSERT_EQ(stream.problems.size(), 1u) << c.line;
    EXPECT_EQ(stream.problems[0].offset, c.offset) << c.line;
    EXPECT_EQ(stream.problems[0].message, c.message) << c.line;
  }
  // An unknown command is listed, not refused.
  RipStream unknown = parseRip("!|Q1234\r\n", {});
  EXPECT_TRUE(unknown.problems.empty());
  ASSERT_EQ(unknown.commands.size(), 1u);
  EXPECT_FALSE(unknown.commands[0].known);
}

// Every byte moves the parser on: a lone CR outside a command once held it
// in place, piling up the same problem until memory ran out.
TEST(RipParse, AnyBytesAreReadToTheirEnd) {
  RipStream stream = parseRip("!\r!|#|#|#", {});
  // The lone CR at offset 1 gives one problem, and the three commands after it are still read.
  ASSERT_EQ(stream.problems.size(), 1u);
  EXPECT_EQ(stream.problems[0].offset, 1u);
  EXPECT_EQ(stream.problems[0].message, "a character outside any RIP command: 0x0D");
  EXPECT_EQ(stream.commands.size(), 3u);

  // Every string of up to five of the bytes the parser gives a meaning to:
  // each command or problem takes at least one byte of its own.
  const std::string bytes = "!|\\\r\nY#";
  // Seven bytes in lengths 1 to 5 make 7 + 49 + 343 + 2401 + 16807 = 19607 inputs.
  for (size_t length = 1; length <= 5; ++length) {
    size_t count = 1;
    for (size_t i = 0; i < length; ++i) count *= bytes.size();
    for (size_t n = 0; n < count; ++n) {
      std::string input;
      // Reads n as a number in base 7, lowest digit first: for length 2, n = 8 has the digits 1
      // and 1 and gives "||".
      for (size_t k = 0, m = n; k < length; ++k, m /= bytes.size())
        input += bytes[m % bytes.size()];
      RipStream s = parseRip(input, {});
      ASSERT_LE(s.commands.size() + s.problems.size(), input.size())
          << testing::PrintToString(input);
    }
  }
}

TEST(RipParse, ListingOfWhatARipCallerReceives) {
  std::string file =
      displayFile({}, workedNoviceSection(), stubSection("R"), stubSection("E"), ripSection());
  Reading reading = readingFor(file, Caller{Level::SYSOP, "NOVICE", "R"});
  // The second argument maps received bytes back to the display file. The tests above pass it
  // empty and get offsets within the line itself.
  RipStream stream = parseRip(reading.received, reading.from);
  ASSERT_TRUE(stream.problems.empty()) << stream.problems[0].message;
  // Offsets are those of the display file.
  for (const RipCommand& c : stream.commands) ASSERT_EQ(file[c.offset], '|');

  std::vector<std::string> listing = ripListing(stream);
  // Looks for a piece of text in any line, so the order of the lines is not checked here.
  auto has = [&](const std::string& text) {
    for (const std::string& line : listing)
      if (line.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("frame (20,10)-(619,110), hot key 59 ';'"));
  EXPECT_TRUE(has("panel (25,52)-(614,90)"));
  EXPECT_TRUE(has("header label (70,15)-(614,42), hot key 59 ';', label \" Main Menu\""));
  EXPECT_TRUE(
      has("option button (30,60)-(167,75), hot key 82 'R', host command \"R\", label \"Read "
          "messages     \""));
  EXPECT_TRUE(
      has("option button (177,60)-(314,75), hot key 83 'S', host command \"S\", label \"Sysop | "
          "chat\\    \""));
  EXPECT_TRUE(
      has("style: flags 3846, bevel 2, label 7 on 0, bright 11, dark 1, surface 9, underline 14, "
          "corners 7; "
          "font 2 size 4"));
  // The font in force has changed since the buttons, from size 4 to size 2, and the text must show
  // the later one.
  EXPECT_TRUE(has("text at (40,95) in 0 black: \"Vornkel Design\", font 2 size 2"));
  EXPECT_EQ(listing.back(), "2 option buttons, 24 commands");
}

}  // namespace plexbar
