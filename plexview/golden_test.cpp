// The golden display files under testdata/golden, read back by their callers.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "plexview/host_reader.h"
#include "plexview/rip_listing.h"
#include "plexview/rip_parse.h"
#include "testsupport/source_files.h"

namespace {

std::string golden(const std::string& name) {
  std::string bytes = readSourceFile("testdata/golden/" + name + "/expected.BBS");
  EXPECT_FALSE(bytes.empty()) << name;
  return bytes;
}

// Where a caller's reading lands: the section's offset, or the alternative menu.
std::string landing(const std::string& file, const Caller& caller) {
  Reading r = readDisplayFile(file, caller);
  if (r.end == DisplayEnd::AlternativeMenu) return "menu " + r.alternativeMenu;
  return std::to_string(r.section.value_or(0)) + (r.end == DisplayEnd::RipEndOfScene ? " RIP" : "");
}

struct Sections {
  std::string novice, regular, expert, rip;
};

// The sections callers of no configured level reach.
Sections sectionsOf(const std::string& file) {
  return {landing(file, {LIMITED, kNovice, ""}), landing(file, {LIMITED, kRegular, ""}),
          landing(file, {LIMITED, kExpert, ""}), landing(file, {LIMITED, kNovice, "R"})};
}

}  // namespace

TEST(GoldenCallers, EveryCallerOfEveryFileReadsToAnEnd) {
  for (const char* name : {"chat_c", "file_f", "main_n", "message_m", "settings_ch", "text_only"}) {
    std::string file = golden(name);
    for (int level : kDrawnLevels) {
      for (const char* keys : {"", "R", "A", "AR", "X"}) {
        for (const std::string& help : {kNovice, kRegular, kExpert}) {
          Reading reading;
          ASSERT_NO_THROW(reading = readDisplayFile(file, Caller{level, help, keys})) << name << " " << level;
          if (reading.end != DisplayEnd::RipEndOfScene) continue;
          RipStream stream = parseRip(reading.received, reading.from);
          EXPECT_TRUE(stream.problems.empty())
              << name << " " << level << ": byte " << stream.problems[0].offset << ": " << stream.problems[0].message;
        }
      }
    }
  }
}

TEST(GoldenCallers, ConfiguredLevelsReachTheirSections) {
  struct Case {
    const char* file;
    Caller caller;
    const char* section;  // "novice", "regular", "expert", "rip", or "menu NAME"
  };
  const Case cases[] = {
      {"main_n", {NORMAL, kNovice, ""}, "novice"},
      {"main_n", {SYSOP, kRegular, "A"}, "regular"},
      {"main_n", {TWIT, kExpert, ""}, "expert"},
      {"main_n", {SYSOP, kExpert, "R"}, "rip"},
      {"chat_c", {TWIT, kNovice, "R"}, "menu WELCOME"},
      {"chat_c", {CLERK, kNovice, ""}, "regular"},
      {"chat_c", {CLERK, kExpert, ""}, "regular"},  // the help test comes first
      {"chat_c", {CLERK, kNovice, "R"}, "rip"},
      {"file_f", {ASSTSYSOP, kNovice, ""}, "expert"},
      {"file_f", {SYSOP, kNovice, ""}, "regular"},
      {"message_m", {TWIT, kNovice, ""}, "expert"},
      {"message_m", {NORMAL, kNovice, ""}, "regular"},
      {"message_m", {DISGRACE, kExpert, "R"}, "menu DISGRACE"},
      {"text_only", {EXTRA, kNovice, ""}, "regular"},
      {"text_only", {NORMAL, kNovice, "R"}, "novice"},  // no RIP section to go to
  };
  for (const Case& c : cases) {
    std::string file = golden(c.file);
    Sections s = sectionsOf(file);
    std::string section = c.section;
    std::string expected = section == "novice"    ? s.novice
                           : section == "regular" ? s.regular
                           : section == "expert"  ? s.expert
                           : section == "rip"     ? s.rip
                                                  : section;
    EXPECT_EQ(landing(file, c.caller), expected) << c.file << " " << levelName(c.caller.level) << " " << c.caller.help
                                                 << " " << c.caller.keys;
  }
}

TEST(GoldenCallers, RipOnlyFileSendsEveryoneIntoTheRipSection) {
  std::string file = golden("settings_ch");
  EXPECT_EQ(landing(file, {NORMAL, kNovice, ""}), "0 RIP");
  EXPECT_EQ(landing(file, {SYSOP, kExpert, "R"}), "0 RIP");
}

TEST(GoldenCallers, IconButtonsOfTheMessageMenu) {
  Reading reading = readDisplayFile(golden("message_m"), Caller{NORMAL, kNovice, "R"});
  std::vector<std::string> listing = ripListing(parseRip(reading.received, reading.from));
  int icons = 0;
  for (const std::string& line : listing) icons += line.find("  icon button (") != std::string::npos;
  EXPECT_EQ(icons, 2);
}
