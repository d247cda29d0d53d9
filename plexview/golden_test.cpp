// The golden display files under testdata/golden, read back by their callers.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "picture/rip_parse.h"
#include "plexview/rip_listing.h"
#include "reader/host_reader.h"
#include "testsupport/display_reading.h"
#include "testsupport/source_files.h"

namespace plexbar {

namespace {

// The check names the golden directory when its file is missing or empty; the readings that follow
// would fail less clearly.
std::string golden(const std::string& name) {
  std::string bytes = readSourceFile("testdata/golden/" + name + "/expected.BBS");
  EXPECT_FALSE(bytes.empty()) << name;
  return bytes;
}

// Where a caller's reading lands: the section's offset, or the alternative menu.
std::string landing(const std::string& file, const Caller& caller) {
  // Gives each landing a string that can be compared: "menu WELCOME" for another menu, "812" for a
  // section at byte 812, and "812 RIP" when the reading ended in a RIP scene there.
  Reading r = readingFor(file, caller);
  if (r.end == DisplayEnd::AlternativeMenu) return "menu " + r.alternativeMenu;
  return std::to_string(r.section.value_or(0)) + (r.end == DisplayEnd::RipEndOfScene ? " RIP" : "");
}

// Landings in the form that landing() returns, not bare offsets.
struct Sections {
  std::string novice, regular, expert, rip;
};

// The sections callers of no configured level reach.
Sections sectionsOf(const std::string& file) {
  // LIMITED serves as the level without configuration, so only the help level or the key R
  // decides. In a file without a RIP section the last entry is an ordinary text landing.
  return {
      landing(file, {Level::LIMITED, kNovice, ""}), landing(file, {Level::LIMITED, kRegular, ""}),
      landing(file, {Level::LIMITED, kExpert, ""}), landing(file, {Level::LIMITED, kNovice, "R"})};
}

}  // namespace

// Tries 90 callers at each drawn level: six files, five sets of keys and three help levels.
TEST(GoldenCallers, EveryCallerOfEveryFileReadsToAnEnd) {
  for (const char* name : {"chat_c", "file_f", "main_n", "message_m", "settings_ch", "text_only"}) {
    std::string file = golden(name);
    for (int level : kDrawnLevels) {
      for (const char* keys : {"", "R", "A", "AR", "X"}) {
        for (const std::string& help : {kNovice, kRegular, kExpert}) {
          Reading reading;
          std::string err;
          // Calls readDisplayFile directly to have its error text in the message, along with the
          // file and level.
          ASSERT_TRUE(readDisplayFile(file, Caller{level, help, keys}, &reading, &err))
              << name << " " << level << ": " << err;
          // Other endings leave no RIP scene to parse.
          if (reading.end != DisplayEnd::RipEndOfScene) continue;
          RipStream stream = parseRip(reading.received, reading.from);
          // The streamed operands are evaluated only when the expectation fails, so problems[0] is
          // not touched while the list is empty.
          EXPECT_TRUE(stream.problems.empty())
              << name << " " << level << ": byte " << stream.problems[0].offset << ": "
              << stream.problems[0].message;
        }
      }
    }
  }
}

// The table names sections instead of offsets; sectionsOf finds the offsets in each file, so
// regenerated golden files with moved sections need no change here.
TEST(GoldenCallers, ConfiguredLevelsReachTheirSections) {
  struct Case {
    const char* file;
    Caller caller;
    const char* section;  // "novice", "regular", "expert", "rip", or "menu NAME"
  };
  // Together the rows fix an order of precedence. In chat_c, TWIT goes to WELCOME even with the
  // key R, so another menu comes before RIP; CLERK lands in the regular section without R and in
  // the RIP section with it, so RIP comes before the level's own section.
  const Case cases[] = {
      {"main_n", {Level::NORMAL, kNovice, ""}, "novice"},
      {"main_n", {Level::SYSOP, kRegular, "A"}, "regular"},
      {"main_n", {Level::TWIT, kExpert, ""}, "expert"},
      {"main_n", {Level::SYSOP, kExpert, "R"}, "rip"},
      {"chat_c", {Level::TWIT, kNovice, "R"}, "menu WELCOME"},
      {"chat_c", {Level::CLERK, kNovice, ""}, "regular"},
      {"chat_c", {Level::CLERK, kExpert, ""}, "regular"},  // the help test comes first
      {"chat_c", {Level::CLERK, kNovice, "R"}, "rip"},
      {"file_f", {Level::ASSTSYSOP, kNovice, ""}, "expert"},
      {"file_f", {Level::SYSOP, kNovice, ""}, "regular"},
      {"message_m", {Level::TWIT, kNovice, ""}, "expert"},
      {"message_m", {Level::NORMAL, kNovice, ""}, "regular"},
      {"message_m", {Level::DISGRACE, kExpert, "R"}, "menu DISGRACE"},
      {"text_only", {Level::EXTRA, kNovice, ""}, "regular"},
      {"text_only", {Level::NORMAL, kNovice, "R"}, "novice"},  // no RIP section to go to
  };
  for (const Case& c : cases) {
    std::string file = golden(c.file);
    Sections s = sectionsOf(file);
    std::string section = c.section;
    // A value that is none of the four names, such as "menu DISGRACE", is passed on unchanged and
    // must match the text from landing().
    std::string expected = section == "novice"    ? s.novice
                           : section == "regular" ? s.regular
                           : section == "expert"  ? s.expert
                           : section == "rip"     ? s.rip
                                                  : section;
    EXPECT_EQ(landing(file, c.caller), expected) << c.file << " " << levelName(c.caller.level)
                                                 << " " << c.caller.help << " " << c.caller.keys;
  }
}

TEST(GoldenCallers, RipOnlyFileSendsEveryoneIntoTheRipSection) {
  std::string file = golden("settings_ch");
  // This caller holds no key R and still lands in the RIP scene, at the same offset as the caller
  // below who holds it.
  EXPECT_EQ(landing(file, {Level::NORMAL, kNovice, ""}), "0 RIP");
  EXPECT_EQ(landing(file, {Level::SYSOP, kExpert, "R"}), "0 RIP");
}

TEST(GoldenCallers, IconButtonsOfTheMessageMenu) {
  Reading reading = readingFor(golden("message_m"), Caller{Level::NORMAL, kNovice, "R"});
  std::vector<std::string> listing = ripListing(parseRip(reading.received, reading.from));
  // Counts the listing's lines that contain the phrase, each match adding 1 as a bool converted to
  // int.
  int icons = 0;
  for (const std::string& line : listing)
    icons += line.find("  icon button (") != std::string::npos;
  EXPECT_EQ(icons, 2);
}

}  // namespace plexbar
