/*
 * Checks what drawReceived leaves on a Screen: characters, attributes, the cursor and the notes it
 * returns. The first test feeds it the bytes a reading delivered for one caller; the others feed
 * it short hand-made strings. Rows are flattened into strings, one for characters and one for
 * attributes, so that a failed comparison prints the whole row. With no origins given, the offsets
 * in the notes count from the start of the bytes passed in.
 */
#include "reader/avatar.h"

#include <gtest/gtest.h>

#include "reader/host_reader.h"
#include "testsupport/display_fixtures.h"
#include "testsupport/display_reading.h"

namespace plexbar {

namespace {

// Gives the full width, trailing blanks included, so a comparison with shorter text needs a substr
// first.
std::string rowText(const Screen& s, int row) {
  std::string text;
  for (int c = 0; c < kScreenColumns; ++c)
    text.push_back(static_cast<char>(s.at(row, c).character));
  return text;
}

// Attributes of a row as one letter per cell, by the legend below.
std::string rowAttributes(const Screen& s, int row) {
  std::string letters;
  for (int c = 0; c < kScreenColumns; ++c) {
    switch (s.at(row, c).attribute) {
      case 0x00: letters += '0'; break;  // black: the left margin
      case 0x0F: letters += 'F'; break;  // white on black: the left frame edge
      case 0x08: letters += 'S'; break;  // shadow: the right frame edge and beyond
      case 0x70: letters += 'B'; break;  // BODY, LBACK, LOWSHADOW
      case 0x7F: letters += 'H'; break;  // HIGHSHADOW
      case 0x7E: letters += 'O'; break;  // OPTBACK, HEADER, plain hot keys
      case 0x7A: letters += 'G'; break;  // hot key of command 101
      case 0x7D: letters += 'M'; break;  // hot key of command 301
      // No expected row holds a '?', so an attribute outside the legend fails the comparison.
      default: letters += '?';
    }
  }
  return letters;
}

// The count must not be negative: the cast would turn it into a huge size.
std::string n(char c, int count) { return std::string(static_cast<size_t>(count), c); }

Screen screenOf(const std::string& bytes) {
  Screen screen;
  // The notes are dropped here; a test that needs them calls drawReceived itself.
  drawReceived(screen, bytes, {});
  return screen;
}

}  // namespace

TEST(Avatar, WorkedNoviceSectionCellByCell) {
  // A NORMAL caller holding key A sees every row of the section.
  Reading reading = readingFor(workedNoviceSection(), Caller{Level::NORMAL, "NOVICE", "A"});
  Screen screen;
  EXPECT_TRUE(drawReceived(screen, reading.received, reading.from).empty());

  // Eight blanks and the frame edge fill columns 0 to 8, so the menu body starts at column 9.
  const std::string margin = n(' ', 8) + "\xDE";
  const std::string rightEdge = "\xDD" + n(' ', 6);
  struct Row {
    std::string text, attributes;
  };
  // Both strings of a row must be 80 long. In the first row that is 9 for the margin, 5 + 1 + 55 +
  // 1 + 2 for the box line and 7 for the right edge.
  const Row expected[] = {
      {margin + n(' ', 5) + "\xDA" + n('\xC4', 55) + "\xBF  " + rightEdge,
       n('0', 8) + "F" + n('B', 5) + "B" + n('B', 55) + "HHH" + n('S', 7)},
      {margin + "  \xFE  \xB3" + n(' ', 22) + " MAIN " + n(' ', 27) + "\xB3  " + rightEdge,
       n('0', 8) + "F" + "BBOBBB" + n('O', 55) + "HHH" + n('S', 7)},
      {margin + n(' ', 5) + "\xC0" + n('\xC4', 55) + "\xD9  " + rightEdge,
       n('0', 8) + "F" + n('B', 5) + "B" + n('H', 55) + "HHH" + n('S', 7)},
      {margin + " \xDA" + n('\xC4', 60) + "\xBF " + rightEdge,
       n('0', 8) + "F" + "BB" + n('B', 60) + "HH" + n('S', 7)},
      {margin + " \xB3" + "Read messages       " + "Files area          " + "Goodbye             " +
           "\xB3 " + rightEdge,
       n('0', 8) + "F" + "BB" + "O" + n('B', 19) + "G" + n('B', 19) + "O" + n('B', 19) + "HB" +
           n('S', 7)},
      {margin + " \xB3" + "Sysop chat          " + n(' ', 40) + "\xB3 " + rightEdge,
       n('0', 8) + "F" + "BB" + "M" + n('B', 59) + "HB" + n('S', 7)},
      {margin + " \xC0" + n('\xC4', 60) + "\xD9 " + rightEdge,
       n('0', 8) + "F" + "BB" + n('H', 60) + "HH" + n('S', 7)},
      {margin + "Vornkel Design" + n(' ', 7) + "Select: " + n(' ', 25) + "[ TIME ]" + "  " +
           rightEdge,
       n('0', 8) + "F" + n('B', 64) + n('S', 7)},
  };
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(rowText(screen, r), expected[r].text) << "row " << r;
    EXPECT_EQ(rowAttributes(screen, r), expected[r].attributes) << "row " << r;
  }
  EXPECT_EQ(rowText(screen, 8), n(' ', 80));

  // The cursor waits right after "Select: " in white on black.
  EXPECT_EQ(screen.row, 7);
  // 9 columns of margin, 14 of text, 7 blanks and 8 for the prompt make 38, although the row is
  // filled beyond that column.
  EXPECT_EQ(screen.column, 38);
  EXPECT_EQ(rowText(screen, 7).substr(30, 8), "Select: ");
  // This applies to what is drawn next; the cells already on the row keep 0x70.
  EXPECT_EQ(screen.attribute, 0x0F);
}

TEST(Avatar, CodesAndTheirParameters) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;   // the first row's leading cells
    uint8_t attribute;  // of the first cell
  };
  // In the 0x10 form the attribute is the second byte less 0x80: 0x9F gives 0x1F. Goto counts from
  // 1, so 1 and 3 land in row 0, column 2. Cases that set no attribute expect 0x07.
  const Case cases[] = {
      {"attribute of 0x20 and above, one byte", bytesOf({0x16, 0x01, 0x4E, 'x'}), "x", 0x4E},
      {"attribute below 0x20 in its 0x10 form", bytesOf({0x16, 0x01, 0x10, 0x9F, 'x'}), "x", 0x1F},
      {"attribute 0", bytesOf({0x16, 0x01, 0x10, 0x80, 'x'}), "x", 0x00},
      {"raw attribute below 0x20", bytesOf({0x16, 0x01, 0x0E, 'x'}), "x", 0x0E},
      {"repeat a count of 0 draws nothing", bytesOf({0x19, '*', 0x00, 'x'}), "x", 0x07},
      {"repeat a count of 13 is not a line end", bytesOf({0x19, '*', 0x0D, 'x'}), "*************x",
       0x07},
      {"cursor right skips a cell", bytesOf({'a', 0x16, 0x06, 'b'}), "a b", 0x07},
      {"cursor up then overwrite", bytesOf({'a', 0x0D, 0x0A, 0x16, 0x03, 'b'}), "b", 0x07},
      {"clear to end of line in the current colour",
       bytesOf({'a', 'b', 'c', 0x0D, 0x16, 0x01, 0x20, 0x16, 0x07}), "   ", 0x20},
      {"carriage return goes to column 0", bytesOf({'a', 'b', 0x0D, 'c'}), "cb", 0x07},
      {"time field as its placeholder", bytesOf({0x06, 0x14, '!'}), "[ TIME ]!", 0x07},
      {"CP437 characters stay bytes", bytesOf({0xC9, 0xCD, 0xBB}), "\xC9\xCD\xBB", 0x07},
      {"goto row and column", bytesOf({0x16, 0x08, 0x01, 0x03, 'x'}), "  x", 0x07},
  };
  for (const Case& c : cases) {
    // A new screen per case keeps the cursor and colour of one case out of the next.
    Screen screen = screenOf(c.bytes);
    EXPECT_EQ(rowText(screen, 0).substr(0, c.text.size()), c.text) << c.what;
    EXPECT_EQ(screen.at(0, 0).attribute, c.attribute) << c.what;
  }
}

TEST(Avatar, WrapsAtTheRightEdgeAndScrollsAtTheBottom) {
  Screen screen = screenOf(std::string(80, 'a') + "b");
  EXPECT_EQ(screen.at(1, 0).character, 'b');
  std::string lines;
  for (int i = 0; i < 26; ++i) lines += std::to_string(i) + "\r\n";
  screen = screenOf(lines);
  EXPECT_EQ(rowText(screen, 0).substr(0, 2), "2 ");
  EXPECT_EQ(rowText(screen, 23).substr(0, 2), "25");
  EXPECT_EQ(screen.row, 24);
}

TEST(Avatar, CodesCutShortOrUnknownAreNoted) {
  Screen screen;
  auto notes = drawReceived(screen, bytesOf({'a', 0x16, 0x01}), {});
  ASSERT_EQ(notes.size(), 1u);
  // The offset is that of the code's first byte, not of the place where the bytes run out.
  EXPECT_EQ(notes[0].offset, 1u);
  notes = drawReceived(screen, bytesOf({0x16, 0x7F, 'b'}), {});
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].text.find("16 7F"), std::string::npos);
}

}  // namespace plexbar
