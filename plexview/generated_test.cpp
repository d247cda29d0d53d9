// The real generator's display files, read back as each kind of caller.
#include <gtest/gtest.h>

#include "config/levels.h"
#include "driver/run.h"
#include "menu/menu_file.h"
#include "plexview/view.h"
#include "reader/avatar.h"
#include "reader/host_reader.h"
#include "testsupport/display_fixtures.h"
#include "testsupport/display_reading.h"
#include "testsupport/fake_console.h"
#include "testsupport/fake_file_system.h"

namespace plexbar {

namespace {

// The menu of the worked NOVICE example: four options for NORMAL and up,
// the last behind key A.
std::string workedMenu() {
  MenuDescription menu;
  menu.title = "MAIN";
  const struct {
    uint16_t command;
    uint32_t keys;
    const char* text;
  } options[] = {{0, 0, "Read messages"},
                 {101, 0, "Files area"},
                 {0, 0, "Goodbye"},
                 {301, 0x100, "Sysop chat"}};
  for (const auto& o : options) {
    OptionDescription& d = menu.options.emplace_back();
    d.command = o.command;
    d.level = Level::NORMAL;
    d.keys = o.keys;
    d.text = o.text;
  }
  return menuFileBytes(menu);
}

// The display file plexbar writes for the menu and configuration.
std::string generate(FakeFileSystem& fs, const std::string& config) {
  fs.addFile("MAIN.MNU", workedMenu());
  // With an empty `config` no plexbars.cfg exists at all, so plexbar runs on its defaults.
  if (!config.empty()) fs.addFile("plexbars.cfg", config);
  std::string console;
  FakeConsole captured{&console};
  EXPECT_EQ(runPlexbar({"main"}, fs, captured, Build::Dos), 0) << console;
  // A missing MAIN.BBS gives an empty string here, leaving it to the calling test's readings to
  // fail.
  return fs.contentsOf("MAIN.BBS").value_or("");
}

// Draws the received bytes, beginning at reading.from, on a fresh screen, and expects drawReceived
// to have nothing to report.
Screen screenOf(const Reading& reading) {
  Screen screen;
  EXPECT_TRUE(drawReceived(screen, reading.received, reading.from).empty());
  return screen;
}

// Each cell gives exactly one byte, so an index into the string is a screen column; characters
// stay in CP437.
std::string rowText(const Screen& s, int row) {
  std::string text;
  for (int c = 0; c < kScreenColumns; ++c)
    text.push_back(static_cast<char>(s.at(row, c).character));
  return text;
}

}  // namespace

// Compares what the two files draw, not their bytes, so the generator may encode the same screen
// differently. The cursor and the closing attribute count too, since they decide where and how
// later output appears.
TEST(Generated, NoviceScreenIsTheWorkedExample) {
  FakeFileSystem fs;
  std::string file = generate(fs, "");
  Screen generated = screenOf(readingFor(file, Caller{Level::NORMAL, "NOVICE", "A"}));
  Screen worked = screenOf(readingFor(workedNoviceSection(), Caller{Level::NORMAL, "NOVICE", "A"}));
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenColumns; ++c) {
      // ASSERT stops at the first differing cell; a screen shifted by one column would otherwise
      // report nearly all of them.
      ASSERT_EQ(generated.at(r, c).character, worked.at(r, c).character)
          << "row " << r << " column " << c;
      ASSERT_EQ(generated.at(r, c).attribute, worked.at(r, c).attribute)
          << "row " << r << " column " << c;
    }
  }
  EXPECT_EQ(generated.row, worked.row);
  EXPECT_EQ(generated.column, worked.column);
  EXPECT_EQ(generated.attribute, 0x0F);
}

// Novice, regular and expert callers of a level without configuration give the reference offsets.
// TWIT and SYSOP, both with NOVICE help, must then land on the regular and expert offsets, which
// shows that the level overrides the help level.
TEST(Generated, EachKindOfCallerReachesItsSection) {
  FakeFileSystem fs;
  std::string file = generate(fs, "TWIT_REGULAR\r\nSYSOP_EXPERT\r\nNO_DISGRACE\r\nNO_RIP\r\n");

  Reading novice = readingFor(file, Caller{Level::NORMAL, "NOVICE", ""});
  Reading regular = readingFor(file, Caller{Level::NORMAL, "REGULAR", ""});
  Reading twit = readingFor(file, Caller{Level::TWIT, "NOVICE", ""});
  Reading expert = readingFor(file, Caller{Level::NORMAL, "EXPERT", ""});
  Reading sysop = readingFor(file, Caller{Level::SYSOP, "NOVICE", ""});
  // The optionals are dereferenced below, so a missing section has to end the test here.
  ASSERT_TRUE(novice.section && regular.section && twit.section && expert.section && sysop.section);
  EXPECT_LT(*novice.section, *regular.section);
  EXPECT_LT(*regular.section, *expert.section);
  EXPECT_EQ(*twit.section, *regular.section);
  EXPECT_EQ(*sysop.section, *expert.section);
  for (const Reading* r : {&novice, &regular, &twit, &expert, &sysop})
    EXPECT_EQ(r->end, DisplayEnd::EndOfDisplay);

  // The REGULAR rows show the hot keys alone; the EXPERT box is empty.
  EXPECT_EQ(rowText(screenOf(regular), 4).substr(10, 10), "\xB3R  F  G  ");
  // In CP437 these are a lower left corner and a horizontal line: row 4 already closes the EXPERT
  // box, where NOVICE has its first option.
  EXPECT_EQ(rowText(screenOf(expert), 4).substr(10, 2), "\xC0\xC4");
  EXPECT_NE(rowText(screenOf(novice), 4).find("Read messages"), std::string::npos);

  // NO_DISGRACE leaves this level without a section, so the reading ends by naming another menu.
  Reading disgrace = readingFor(file, Caller{Level::DISGRACE, "REGULAR", ""});
  EXPECT_EQ(disgrace.end, DisplayEnd::AlternativeMenu);
  EXPECT_FALSE(disgrace.section);
}

TEST(Generated, EveryCallerHasAPicture) {
  FakeFileSystem fs;
  generate(fs, "NO_RIP\r\nWORTHY_EXPERT\r\n");
  fs.addDirectory("out");
  std::string output;
  FakeConsole console{&output};
  EXPECT_EQ(runPlexview({"MAIN.BBS", "--all", "out", "--keys", "A"}, fs, console), 0) << output;
  // One picture for each of three help levels makes 33 for eleven drawn levels; without a RIP key
  // no RIP pictures are added.
  EXPECT_NE(output.find("out/index.html: 33 pictures"), std::string::npos) << output;
}

}  // namespace plexbar
