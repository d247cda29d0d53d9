#include "config/config_check.h"

#include <gtest/gtest.h>

#include "config/config_reader.h"
#include "config/keywords.h"
#include "testsupport/fake_console.h"

namespace plexbar {
namespace {

std::vector<LineVerdict> judged(const std::string& contents) {
  Settings settings;
  OutputSwitches switches;
  return judgeConfiguration(applyConfiguration(contents, settings, switches));
}

// Each of the keywords, written as documented, sets something and raises
// nothing, but for the three whose names hold another keyword.
TEST(ConfigCheck, EveryKeywordInItsDocumentedFormIsClean) {
  for (const Keyword& k : kKeywords) {
    std::string line = k.name;
    switch (k.kind) {
      case KeywordKind::TextColour: line += " 3"; break;
      case KeywordKind::BoxCharacter: line += " 'A'"; break;
      case KeywordKind::RipColour:
      case KeywordKind::RipLayout:
      case KeywordKind::RipFont: line += " 5"; break;
      default: break;
    }
    std::vector<LineVerdict> v = judged(line + "\r\n");
    ASSERT_EQ(v.size(), 1u) << line;
    EXPECT_FALSE(v[0].did.empty()) << line;
    bool holdsAnother = std::string(k.name).rfind("ASSTSYSOP_", 0) == 0;
    if (holdsAnother) {
      ASSERT_EQ(v[0].findings.size(), 1u) << line;
      EXPECT_EQ(v[0].findings[0].text.rfind(line + " also matches SYSOP_", 0), 0u)
          << v[0].findings[0].text;
    } else {
      EXPECT_TRUE(v[0].findings.empty()) << line << ": " << v[0].findings[0].text;
    }
  }
}

TEST(ConfigCheck, CountsTheLinesARunPointsToTheCheckFor) {
  struct Case {
    const char* contents;
    size_t misread;
  } cases[] = {
      {"", 0},
      {"; comment\r\n\r\n   \r\n  ; indented comment\r\nICONFILE 99 NONE\r\nNOTIME\r\n", 0},
      {"NHEADR 14\r\nNHEADR 14\r\n", 2},
      // Values a run warns about are not counted twice.
      {"RIP_BUTTONSPERLINE 99\r\nDELIM1 *\r\n", 0},
      // Only noted: kept as written, not counted.
      {"NHEADER $9E\r\n", 0},
      {"ASSTSYSOP_REGULAR\r\nDELIM1\r\nNOPTBACK x\r\n", 3},
      // A keyword inside a longer word that did what the keyword says was
      // understood; a help level read from the longer word was not.
      {"NO_RIPAAAA\r\nNO_ANSIX\r\nSYSOP_EXPERTS\r\n", 1},
      // Out of range, a value is still understood: counts as its low bits.
      {"NOPTBACK 383\r\nNBACKGROUND 17\r\n", 0},
  };
  for (const Case& c : cases) {
    Settings settings;
    OutputSwitches switches;
    EXPECT_EQ(misreadLines(applyConfiguration(c.contents, settings, switches)), c.misread)
        << c.contents;
  }
}

}  // namespace
}  // namespace plexbar
