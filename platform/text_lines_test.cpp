/*
 * Checks the line splitting on whole strings first, then feeds the same bytes to TextLineReader in
 * small pieces and expects equal lines. The whole-string result is itself compared with a
 * written-out list, so the two ways cannot agree on a wrong answer.
 */
#include "platform/text_lines.h"

#include <gtest/gtest.h>

namespace plexbar {

using Lines = std::vector<std::string>;

TEST(TextLines, LineEnds) {
  struct Case {
    const char* name;
    std::string contents;
    Lines lines;
  } cases[] = {
      {"crlf", "one\r\ntwo\r\n", {"one", "two"}},
      {"cr alone", "one\rtwo\r", {"one", "two"}},
      {"lf alone", "one\ntwo\n", {"one", "two"}},
      {"mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"empty lines kept", "a\r\n\r\nb", {"a", "", "b"}},
      {"lf cr is two ends", "a\n\rb", {"a", "", "b"}},
      {"empty file", "", {}},
      {"eof byte ends the file", "a\r\nb\x1A\r\nc\r\n", {"a", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitTextLines(c.contents), c.lines) << c.name;
}

TEST(TextLines, LongLineKeepsFirst255BytesAndNextLineFollows) {
  std::string longLine(300, 'x');
  // Index 254 is the 255th byte, the last one kept; the 'y' shows that the cut falls right after
  // it.
  longLine[254] = 'y';
  Lines lines = splitTextLines(longLine + "\r\nnext\r\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 255u);
  EXPECT_EQ(lines[0].back(), 'y');
  EXPECT_EQ(lines[1], "next");
}

TEST(TextLines, PiecesOfAnySizeGiveTheSameLines) {
  // A file read in pieces: a CR LF, a long line or the end byte may fall
  // across two pieces.
  const std::string contents =
      "one\r\ntwo\r\r\n" + std::string(600, 'z') + "\nthree\rfour\x1Alost\r\n";
  const Lines whole = splitTextLines(contents);
  // In "two\r\r\n" the first CR ends "two", the second ends an empty line and the LF belongs to
  // it. Of the 600 z's 255 remain, and "lost" lies behind the end byte.
  ASSERT_EQ(whole, (Lines{"one", "two", "", std::string(255, 'z'), "three", "four"}));
  // Pieces of one byte split every CR LF; the larger sizes move the cuts to other places.
  for (size_t piece = 1; piece <= 13; ++piece) {
    Lines lines;
    TextLineReader reader{[&](const std::string& line) { lines.push_back(line); }};
    bool wanted = true;
    for (size_t at = 0; at < contents.size() && wanted; at += piece)
      wanted = reader.take(contents.data() + at, std::min(piece, contents.size() - at));
    reader.finish();
    // take must have reported the end byte, which is also what stops the loop.
    EXPECT_FALSE(wanted) << piece;
    EXPECT_EQ(lines, whole) << "pieces of " << piece;
  }
}

}  // namespace plexbar
