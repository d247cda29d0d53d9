#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/keywords.h"
#include "testsupport/source_files.h"

namespace plexbar {
namespace {

bool isKeywordByte(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

// Whether the word stands in the text on its own, not only inside a longer
// keyword (SYSOP_EXPERT inside ASSTSYSOP_EXPERT).
bool namesWord(const std::string& text, const std::string& word) {
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    bool startsWord = at == 0 || !isKeywordByte(text[at - 1]);
    size_t end = at + word.size();
    bool endsWord = end == text.size() || !isKeywordByte(text[end]);
    if (startsWord && endsWord) return true;
  }
  return false;
}

// The page without its font changes (\fB, \fR, ...), which would join a
// keyword to the letter before it.
std::string withoutFontChanges(const std::string& page) {
  std::string text;
  for (size_t i = 0; i < page.size(); ++i) {
    if (page.compare(i, 2, "\\f") == 0 && i + 2 < page.size()) {
      i += 2;
      continue;
    }
    text += page[i];
  }
  return text;
}

TEST(ConfigurationManual, DescribesEveryKeywordTheReaderKnows) {
  std::string page = withoutFontChanges(readSourceFile("man/plexbars.cfg.5"));
  ASSERT_FALSE(page.empty());
  std::vector<std::string> missing;
  for (const Keyword& keyword : kKeywords)
    if (!namesWord(page, keyword.name)) missing.push_back(keyword.name);
  EXPECT_EQ(missing, std::vector<std::string>{});
}

TEST(ConfigurationManual, WordMatchIgnoresKeywordsInsideLongerOnes) {
  EXPECT_TRUE(namesWord(".B SYSOP_EXPERT\\fR,", "SYSOP_EXPERT"));
  EXPECT_FALSE(namesWord("ASSTSYSOP_EXPERT", "SYSOP_EXPERT"));
  EXPECT_FALSE(namesWord("NO_TWIT_WELCOME", "NO_TWIT"));
  EXPECT_TRUE(namesWord(withoutFontChanges(".B NOPTBACK\\fR, \\fBMOPTBACK\\fR"), "MOPTBACK"));
}

}  // namespace
}  // namespace plexbar
