/*
 * Checks the table text against a stored sample menu and against menus built in memory, where each
 * option is set up to get a different verdict or column width. tableOf builds the table and
 * reports a refusal as a failure, and reasons cuts it down to the last column so that a test can
 * compare verdicts without the padding.
 */
#include "plexview/menu_table.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/run_error.h"
#include "testsupport/menu_files.h"
#include "testsupport/source_files.h"

namespace plexbar {

namespace {

// The "shown" column of each option line.
std::vector<std::string> reasons(const std::vector<std::string>& table) {
  std::vector<std::string> out;
  for (size_t i = 2; i < table.size(); ++i) {
    // The last quote followed by a blank closes the text cell, as the verdicts hold no quotes. The
    // padding after it is then skipped.
    std::string rest = table[i].substr(table[i].rfind("\" ") + 2);
    out.push_back(rest.substr(rest.find_first_not_of(' ')));
  }
  return out;
}

// The table of a menu file that must not be refused.
std::vector<std::string> tableOf(const std::string& bytes) {
  std::vector<std::string> table;
  std::string err;
  EXPECT_TRUE(menuTable(bytes, &table, &err)) << err;
  return table;
}

}  // namespace

TEST(MenuTable, WorkedExampleMenu) {
  std::vector<std::string> table = tableOf(readSourceFile("menu/testdata/WORKED.MNU"));
  // Header line, column titles and three options.
  ASSERT_EQ(table.size(), 5u);
  EXPECT_EQ(table[0], "header type 1 (colour group M), 3 options, title \"MAIN\"");
  EXPECT_EQ(table[1], "  #  command  level   keys  flags  text       shown");
  EXPECT_EQ(table[2], "  1  101      NORMAL  -     0000   \"Files\"    yes, from NORMAL up");
  EXPECT_EQ(table[3].substr(0, 38), "  2  0        TWIT    1A    0001   \"Go");
  EXPECT_EQ(reasons(table),
            (std::vector<std::string>{"yes, from NORMAL up", "no: hidden (flags bit 0)",
                                      "yes, at SYSOP only"}));
}

TEST(MenuTable, WhyAnOptionIsOrIsNotShown) {
  // String area: the byte passed over, the title "T", then texts.
  std::string strings = std::string("\0T\0Same\0Other\0Keyed\0", 21);
  // Offsets into the string area: 0 is the byte passed over, "T" takes 1 and 2, so "Same" starts
  // at 3, "Other" at 3 + 5 = 8 and "Keyed" at 8 + 6 = 14.
  const int same = 3, other = 8, keyed = 14;
  // Options 1 to 3 are neighbours sharing a text, so only the third is shown. Option 6 has the
  // same text but no neighbour with it, and so keeps it.
  std::string bytes = menuFileWithStrings(0,
                                          {{5, 0, 0, 0, same},
                                           {5, 0, 0, 0, same},
                                           {5, -2, 0, 0, same},
                                           {0, 11, 0, 0, other},
                                           {0, -1, 0x100, 0, keyed},
                                           {7, 9, 0, 0, same}},
                                          strings);
  EXPECT_EQ(
      reasons(tableOf(bytes)),
      (std::vector<std::string>{
          "no: same text as option 2 after it", "no: same text as option 3 after it",
          "yes, at every level", "no: level HIDDEN is above SYSOP",
          "yes, from DISGRACE up, in a row of its own behind its keys; no RIP button (command 0)",
          "yes, at SYSOP only"}));
}

// Long texts and numbers do not run into the next column.
TEST(MenuTable, ColumnsAsWideAsTheirTexts) {
  const std::string longText = "A text far longer than any column";
  std::string strings = std::string("\0T\0", 3) + longText + std::string("\0Short\0", 7);
  std::vector<MenuRecord> options(12, MenuRecord{5, 0, 0, 0, 3});
  // "Short" starts after the 33 characters of the long text and its closing zero: 3 + 33 + 1 = 37.
  options[0] = MenuRecord{65535, 0, 0, 0, 3 + static_cast<int>(longText.size()) + 1};
  std::vector<std::string> table = tableOf(menuFileWithStrings(0, options, strings));
  ASSERT_EQ(table.size(), 14u);
  EXPECT_EQ(table[1],
            "   #  command  level     keys  flags  text                                 shown");
  EXPECT_EQ(table[2],
            "   1  65535    DISGRACE  -     0000   \"Short\"                              yes, "
            "from DISGRACE up");
  // Option 2 loses its text to the option after it, yet the text column still prints what the file
  // holds.
  EXPECT_EQ(table[3].substr(0, 75), "   2  5        DISGRACE  -     0000   \"" + longText + "\"  ");
  EXPECT_EQ(table[13].substr(0, 5), "  12 ");
}

TEST(MenuTable, RefusesWhatTheLoaderRefuses) {
  std::vector<std::string> table;
  std::string err;
  EXPECT_FALSE(menuTable(std::string(10, '\0'), &table, &err));
  EXPECT_NE(err.find("16-byte header"), std::string::npos);
}

}  // namespace plexbar
