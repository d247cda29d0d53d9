/*
 * Checks the menu and display names built from a typed argument, the second made from the first.
 */
#include "menu/file_names.h"

#include <gtest/gtest.h>

namespace plexbar {

TEST(FileNames, FromTheArgument) {
  struct {
    const char* argument;
    const char* menu;
    const char* display;
  } cases[] = {
      {"main", "MAIN.MNU", "MAIN.BBS"},
      {"main.mnu", "MAIN.MNU", "MAIN.BBS"},
      {"C:\\BBS\\MENU\\MAIN", "C:\\BBS\\MENU\\MAIN.MNU", "C:\\BBS\\MENU\\MAIN.BBS"},
      {"MAIN.TXT", "MAIN.TXT.MNU", "MAIN.TXT.BBS"},
      {"MAIN.MNUX", "MAIN.MNUX", "MAIN.BBS"},
      {"C:\\OLD.MNU\\MAIN", "C:\\OLD.MNU\\MAIN", "C:\\OLD.BBS"},
      {"", ".MNU", ".BBS"},
      {"menus/main", "MENUS/MAIN.MNU", "MENUS/MAIN.BBS"},
      {"caf\x82", "CAF\x82.MNU", "CAF\x82.BBS"},  // bytes above 127 stay as they are
  };
  // The first ".MNU" counts wherever it stands, so "MAIN.MNUX" gets no suffix and its display name
  // is cut to "MAIN" before ".BBS" is added.
  for (auto c : cases) {
    EXPECT_EQ(menuFileNameFor(c.argument), c.menu) << c.argument;
    EXPECT_EQ(displayFileNameFor(menuFileNameFor(c.argument)), c.display) << c.argument;
  }
}

}  // namespace plexbar
