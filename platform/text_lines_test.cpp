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
  longLine[254] = 'y';
  Lines lines = splitTextLines(longLine + "\r\nnext\r\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 255u);
  EXPECT_EQ(lines[0].back(), 'y');
  EXPECT_EQ(lines[1], "next");
}

}  // namespace plexbar
