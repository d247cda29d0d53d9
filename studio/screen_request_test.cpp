/*
 * Checks the number parser and the three request readers, mostly through tables that pair an input
 * with the exact refusal expected, "" meaning accepted. Separate requests after the tables look at
 * the values stored, which the tables leave out. The messages are compared whole, so rewording one
 * in the readers breaks these tests.
 */
#include "studio/screen_request.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace plexbar {

TEST(ScreenRequest, WholeNumbersOnly) {
  EXPECT_EQ(wholeNumber<int>("2"), 2);
  EXPECT_EQ(wholeNumber<int>("-1"), -1);
  EXPECT_EQ(wholeNumber<uint64_t>("18446744073709551615"), UINT64_MAX);
  // The last text is well formed but too large for a 32-bit int; the others have something before
  // or after the digits, or no digits at all.
  for (const char* text : {"", " 2", "2 ", "+2", "2abc", "0x10", "2.0", "99999999999"})
    EXPECT_EQ(wholeNumber<int>(text), std::nullopt) << text;
  // A sign would wrap to a huge preview number.
  for (const char* text : {"-1", "18446744073709551616", "1e3"})
    EXPECT_EQ(wholeNumber<uint64_t>(text), std::nullopt) << text;
}

TEST(ScreenRequest, FromAQuery) {
  struct Case {
    ScreenQuery query;
    std::string problem;
  };
  // Rows that break one rule at a time show which check answers. An unparsable level such as "2x"
  // fails before the level is looked up, while 9 parses and fails the lookup. The 33 letters are
  // one more than the keys may hold.
  const Case cases[] = {
      {{"2", "NOVICE", "", "0", ""}, ""},
      {{"10", "EXPERT", "AB12", "1", "1"}, ""},
      {{"-2", "NOVICE", "", "", ""}, ""},
      {{"11", "NOVICE", "", "", ""}, "no such privilege level"},  // HIDDEN is never drawn
      {{"9", "NOVICE", "", "", ""}, "no such privilege level"},
      {{"", "NOVICE", "", "", ""}, "level and preview must be numbers"},
      {{"2x", "NOVICE", "", "", ""}, "level and preview must be numbers"},
      {{"2", "novice", "", "", ""}, "no such help level"},
      {{"2", "", "", "", ""}, "no such help level"},
      {{"2", "NOVICE", "a", "", ""}, "keys are 1-8 and A-X"},
      {{"2", "NOVICE", "9", "", ""}, "keys are 1-8 and A-X"},
      {{"2", "NOVICE", std::string(33, 'A'), "", ""}, "keys are 1-8 and A-X"},
  };
  for (const Case& c : cases) {
    ScreenAsked asked;
    EXPECT_EQ(screenFromQuery(c.query, &asked), c.problem) << c.query.level << " " << c.query.help;
  }
  ScreenAsked asked;
  ASSERT_EQ(screenFromQuery({"10", "EXPERT", "AB", "1", "1"}, &asked), "");
  EXPECT_EQ(asked.level, 10);
  EXPECT_EQ(asked.help, "EXPERT");
  EXPECT_EQ(asked.keys, "AB");
  EXPECT_TRUE(asked.rip);
  EXPECT_TRUE(asked.picture);
  // Flags are true for exactly "1"; other words count as false and are not refused.
  ASSERT_EQ(screenFromQuery({"2", "NOVICE", "", "yes", "true"}, &asked), "");
  EXPECT_FALSE(asked.rip);
  EXPECT_FALSE(asked.picture);
}

// The caller in focus: each field of its own JSON type, or a refusal (a
// string for a number used to end in a failure of the server).
TEST(ScreenRequest, FromJson) {
  const std::string wrongType =
      "the caller in focus has a number for level, text for help and keys, and true or false "
      "for rip";
  // The types are strict: 2.5 is a number but no integer, and 1 is no boolean. The three huge
  // levels are integers, so they get past the type check and must end as an unknown level.
  // 4294967298 would turn into the valid level 2 if it were merely cut to 32 bits, and
  // 18446744073709551615 does not even fit a signed 64-bit integer.
  const std::pair<const char*, std::string> cases[] = {
      {R"({})", ""},
      {R"({"level":10,"help":"REGULAR","keys":"A","rip":true})", ""},
      {R"({"level":"10"})", wrongType},
      {R"({"level":2.5})", wrongType},
      {R"({"level":null})", wrongType},
      {R"({"help":3})", wrongType},
      {R"({"keys":["A"]})", wrongType},
      {R"({"rip":1})", wrongType},
      {R"({"rip":"yes"})", wrongType},
      {R"([])", wrongType},
      {R"({"level":4294967298})", "no such privilege level"},
      {R"({"level":-9223372036854775808})", "no such privilege level"},
      {R"({"level":18446744073709551615})", "no such privilege level"},
      {R"({"help":"EXPERTS"})", "no such help level"},
      {R"({"keys":"Y"})", "keys are 1-8 and A-X"},
  };
  for (const auto& [text, problem] : cases) {
    ScreenAsked asked;
    EXPECT_EQ(screenFromJson(nlohmann::json::parse(text), &asked), problem) << text;
  }
  // The object names no help level, so the struct's default has to survive the call.
  ScreenAsked asked;
  ASSERT_EQ(screenFromJson(nlohmann::json::parse(R"({"level":10,"rip":true})"), &asked), "");
  EXPECT_EQ(asked.level, 10);
  EXPECT_EQ(asked.help, "NOVICE");
  EXPECT_TRUE(asked.rip);
}

TEST(ScreenRequest, FromAList) {
  const std::string malformed = "callers are LEVEL:HELP:RIP,... and preview a number";
  // An empty list is accepted and asks for nobody. A comma may end the list but not begin it,
  // because a leading one makes an empty first caller without colons.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"2:NOVICE:0", ""},
      {"2:NOVICE:0,10:EXPERT:1,", ""},
      {"2:NOVICE", malformed},
      {",2:NOVICE:0", malformed},
      {"x:NOVICE:0", malformed},
      {" 2:NOVICE:0", malformed},
      {"2:NO:VICE:0", "no such help level"},
      {"9:NOVICE:0", "no such privilege level"},
  };
  for (const auto& [list, problem] : cases) {
    std::vector<ScreenAsked> asked;
    EXPECT_EQ(screensFromList(list, "", &asked), problem) << list;
  }
  std::string many;
  // Each entry is 11 characters with its comma, so cutting 11 off the end below leaves 64 callers,
  // exactly the limit.
  for (int i = 0; i < 65; ++i) many += "2:NOVICE:0,";
  std::vector<ScreenAsked> asked;
  EXPECT_EQ(screensFromList(many, "", &asked), "at most 64 callers at once");
  // The vector still holds the 65 callers of the refused list; the size of 64 shows that a call
  // starts by clearing it.
  EXPECT_EQ(screensFromList(many.substr(0, many.size() - 11), "", &asked), "");
  EXPECT_EQ(asked.size(), 64u);

  ASSERT_EQ(screensFromList("2:NOVICE:0,10:EXPERT:1", "AB", &asked), "");
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].level, 10);
  EXPECT_EQ(asked[1].help, "EXPERT");
  EXPECT_TRUE(asked[1].rip);
  EXPECT_FALSE(asked[0].rip);
  EXPECT_EQ(asked[0].keys, "AB");
  // The shared keys are checked with the callers they are copied to.
  EXPECT_EQ(screensFromList("2:NOVICE:0", "Z", &asked), "keys are 1-8 and A-X");
}

}  // namespace plexbar
