/*
 * Checks the icon pass and the marking of options against a fake file system and console. The
 * tests that run a pass start from the icon files of iconFiles and call load, which collects the
 * printed lines in one string; that string is compared whole, so the order and number of messages
 * count as well as their wording. The marking test builds its IconList by hand and needs no files.
 */
#include "rip/icon_list.h"

#include <gtest/gtest.h>

#include "platform/run_error.h"
#include "testsupport/fake_console.h"
#include "testsupport/fake_file_system.h"

namespace plexbar {

namespace {

// The console's line end is part of the expected text, so two messages can simply be joined.
const std::string kWrong = "menunum wrong in plexbars.cfg\n";

// The names are chosen for the rules under test: one in a directory and in mixed case, one longer
// than 8 characters, one with a byte above 0x7F. ".icn" exists so that a nameless icon is seen to
// fail for its missing name, not for a missing file.
FakeFileSystem iconFiles() {
  FakeFileSystem fs;
  fs.addFile("MAIL.ICN", "");
  fs.addFile("Icons/Bell.icn", "");
  fs.addFile("longiconname.icn", "");
  fs.addFile(".icn", "");
  fs.addFile("M\x9AHLE.ICN", "");
  return fs;
}

IconList load(FakeFileSystem& fs, std::string* messages) {
  FakeConsole console{messages};
  return loadIconList(fs, console);
}

}  // namespace

TEST(IconList, ConfigurationLinesAndTheirEffect) {
  struct {
    std::string line;
    std::string messages;
    // 0 is free to mean this, as entries start at command 100.
    uint16_t number;  // 0: no entry
    std::string name;
  } cases[] = {
      {"ICONFILE 120 MAIL.ICN", "", 120, "MAIL"},
      {"iconfile 120 mail", "", 120, "MAIL"},  // upper-cased first
      {"ICONFILE 120 MAIL ; mail icon", "", 120, "MAIL"},
      {"ICONFILE   0120    MAIL   ", "", 120, "MAIL"},
      {"  ICONFILE 120 MAIL", "", 120, "MAIL"},
      {"ICONFILE120 MAIL", "", 120, "MAIL"},  // no blank after the word: from its 9th character on
      {"ICONFILE 65535 mail.icn", "", 65535, "MAIL"},
      // Directories by slash or backslash, matched whatever their case;
      // the entry keeps the base name.
      {"ICONFILE 120 icons/bell.icn", "", 120, "BELL"},
      {"ICONFILE 120 ICONS\\BELL", "", 120, "BELL"},
      {"ICONFILE 120 C:\\ICONS\\MAIL", "iconfile C:\\ICONS\\MAIL.ICN not found\n", 0, ""},
      {"ICONFILE 120 longiconname", "", 120, "LONGICON"},
      {"ICONFILE 120 m\x81hle", "", 120, "M\x9AHLE"},  // code-page upper-casing
      {"ICONFILE 99 MAIL", kWrong, 0, ""},
      {"ICONFILE ABC MAIL", kWrong + kWrong, 0, ""},  // invalid, and 0 is below 100
      {"ICONFILE 70000 MAIL", kWrong + kWrong, 0, ""},
      {"ICONFILE 120 NOSUCH", "iconfile NOSUCH.ICN not found\n", 0, ""},
      {"ICONFILE 99 NOSUCH", kWrong + "iconfile NOSUCH.ICN not found\n", 0, ""},
      {"ICONFILE 120", kWrong + kWrong + "iconfile 120.ICN not found\n", 0, ""},  // 120 is the name
      {"ICONFILE 120 .ICN", "iconfile .ICN not found\n", 0, ""},                  // no name at all
      {"; ICONFILE 120 MAIL", "", 0, ""},
      {"NICONSPERLINE 4", "", 0, ""},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh file system, so its configuration holds that one line only.
    FakeFileSystem fs = iconFiles();
    // With this line end, a carriage return left on the line would end up in the icon name and
    // fail the case.
    fs.addFile("plexbars.cfg", c.line + "\r\n");
    std::string messages;
    IconList icons = load(fs, &messages);
    // Holds for refused lines too: loaded speaks of the file, not of its entries.
    EXPECT_TRUE(icons.loaded);
    EXPECT_EQ(messages, c.messages) << c.line;
    if (c.number == 0) {
      EXPECT_TRUE(icons.entries.empty()) << c.line;
    } else {
      // ASSERT rather than EXPECT, because the next lines read entry 0 and must not run on an
      // empty list.
      ASSERT_EQ(icons.entries.size(), 1u) << c.line;
      EXPECT_EQ(icons.entries[0].number, c.number) << c.line;
      EXPECT_EQ(icons.entries[0].name, c.name) << c.line;
    }
  }
}

TEST(IconList, MessagesInLineOrderAndFirstEntryWins) {
  FakeFileSystem fs = iconFiles();
  fs.addFile("plexbars.cfg",
             "NOPTBACK 7\n"
             "ICONFILE 130 BELL\n"  // not in the current directory
             "ICONFILE 120 MAIL\n"
             "ICONFILE 50 MAIL\n"
             "ICONFILE 120 ICONS/BELL\n"
             "ICONFILE 140 ICONS/BELL\n");
  std::string messages;
  IconList icons = load(fs, &messages);
  EXPECT_EQ(messages, "iconfile BELL.ICN not found\n" + kWrong);
  // A second icon for command 120 is never drawn and is not kept.
  ASSERT_EQ(icons.entries.size(), 2u);
  EXPECT_EQ(iconNameFor(icons, 120), "MAIL");
  EXPECT_EQ(iconNameFor(icons, 140), "BELL");
  EXPECT_EQ(iconNameFor(icons, 130), "");
  EXPECT_EQ(iconNameFor(icons, 0), "");
}

TEST(IconList, MissingConfigurationMeansNoIcons) {
  FakeFileSystem fs = iconFiles();
  std::string messages;
  IconList icons = load(fs, &messages);
  EXPECT_EQ(messages, "No Icons used for RIP\n");
  EXPECT_FALSE(icons.loaded);

  CompiledMenu menu;
  menu.optionCount = 1;
  // Command 120 would have an icon in a loaded list; here markIconOptions returns before it looks
  // at any option.
  menu.option(1) = {120, 0, 0, 0, 0, false, "Mail              "};
  markIconOptions(icons, menu);
  EXPECT_FALSE(menu.option(1).hasIcon);
}

TEST(IconList, ConfigurationWithoutIconLines) {
  FakeFileSystem fs = iconFiles();
  fs.addFile("plexbars.cfg", "NOPTBACK 7\r\nDO_RIP\r\n");
  std::string messages;
  IconList icons = load(fs, &messages);
  EXPECT_EQ(messages, "");
  // A file without ICONFILE lines counts as loaded and prints nothing, unlike a missing file.
  EXPECT_TRUE(icons.loaded);
  EXPECT_TRUE(icons.entries.empty());
}

TEST(IconList, ConfigurationFoundAsTheReaderFindsIt) {
  {
    FakeFileSystem fs = iconFiles();
    fs.addFile("PLEXBARS.CFG", "ICONFILE 120 MAIL\n");
    std::string messages;
    EXPECT_EQ(load(fs, &messages).entries.size(), 1u);
  }
  {
    // Two files differing only in case: the one the configuration reader reads.
    FakeFileSystem fs = iconFiles();
    fs.addFile("plexbars.cfg", "ICONFILE 120 MAIL\n");
    // This twin is empty, so the single entry expected below shows that the lower-case file was
    // the one read.
    fs.addFile("Plexbars.cfg", "");
    std::string messages;
    EXPECT_EQ(load(fs, &messages).entries.size(), 1u);
  }
}

TEST(IconList, ReadFailureStopsTheRun) {
  FakeFileSystem fs = iconFiles();
  fs.addFile("plexbars.cfg", "ICONFILE 120 MAIL\n");
  // The code given to the fault, 5, must arrive unchanged in the RuntimeError that load throws.
  fs.faults.push_back({FileOp::Read, "plexbars.cfg", 5});
  std::string messages;
  try {
    load(fs, &messages);
    // Reached only if load returns; without it a pass that ignored the failure would go unnoticed.
    FAIL() << "no stop";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code, 5);
  }
}

TEST(IconList, MarksShownOptionsWithAnIcon) {
  IconList icons;
  icons.loaded = true;
  icons.entries = {{120, "MAIL"}, {130, "BELL"}};
  CompiledMenu menu;
  menu.optionCount = 5;
  const std::string text = "Option            ";
  menu.option(1) = {120, 0, 0, 0, 0, false, text};
  // 130 has an icon, so the empty text alone keeps this option unmarked.
  menu.option(2) = {130, 0, 0, 0, 0, false, ""};  // not shown: left alone
  menu.option(3) = {140, 0, 0, 0, 0, false, text};
  menu.option(4) = {140, 0, 0, 0, 0, true, text};  // already marked: stays
  menu.option(5) = {130, 10, 0, 0, 0, false, text};
  // Has both a text and a command with an icon, so only the option count of 5 keeps it unmarked.
  menu.option(6) = {120, 0, 0, 0, 0, false, text};  // beyond the count
  markIconOptions(icons, menu);
  EXPECT_TRUE(menu.option(1).hasIcon);
  EXPECT_FALSE(menu.option(2).hasIcon);
  EXPECT_FALSE(menu.option(3).hasIcon);
  EXPECT_TRUE(menu.option(4).hasIcon);
  EXPECT_TRUE(menu.option(5).hasIcon);
  EXPECT_FALSE(menu.option(6).hasIcon);
}

}  // namespace plexbar
