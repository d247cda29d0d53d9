#include "rip/rip_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/levels.h"

namespace plexbar {
namespace {

CompiledMenu menuOf(uint16_t headerType, int plain, int icons, int16_t minPriv = -2) {
  CompiledMenu menu;
  menu.headerType = headerType;
  menu.optionCount = static_cast<uint16_t>(plain + icons);
  for (int i = 0; i < plain + icons; ++i) {
    MenuOption& o = menu.options[static_cast<size_t>(i)];
    o.command = static_cast<uint16_t>(200 + i);
    o.minPriv = minPriv;
    o.text = "Option            ";
    o.hasIcon = i >= plain;
  }
  return menu;
}

TEST(RipLayout, PlacesEachLevelsButtonsAndItsBottom) {
  // Two plain options, then one icon option shown from SYSOP only.
  CompiledMenu menu = menuOf(3, 2, 0);
  menu.optionCount = 3;
  menu.options[2] = MenuOption{};
  menu.options[2].command = 300;
  menu.options[2].minPriv = Level::SYSOP;
  menu.options[2].text = "Icon              ";
  menu.options[2].hasIcon = true;
  std::vector<LevelLayout> levels = layoutRipMenus(menu, Settings{});
  ASSERT_EQ(levels.size(), 11u);
  EXPECT_EQ(levels[0].level, Level::TWIT);
  EXPECT_EQ(levels[10].level, Level::SYSOP);

  // H = 60 (SYSOP's icon row): icons at 80 + 60 = 140 + 60, plain rows
  // below them at 140 + 60 + 60 (the type's own 160 + 60 would overlap).
  const LevelLayout& twit = levels[0];
  EXPECT_EQ(twit.rowCount, 1);
  EXPECT_EQ(twit.iconAreaHeight, 0);
  // SYSOP's icon area, though TWIT shows no icon, and the 40 the rows moved.
  EXPECT_EQ(twit.contentHeight, 20 + 60 + 40 + 40);
  ASSERT_EQ(twit.buttons.size(), 2u);
  EXPECT_EQ(twit.buttons[0].slot, 1);
  EXPECT_FALSE(twit.buttons[0].icon);
  EXPECT_EQ(std::vector<int64_t>(
                {twit.buttons[1].x0, twit.buttons[1].y0, twit.buttons[1].x1, twit.buttons[1].y1}),
            std::vector<int64_t>({177, 260, 314, 275}));
  EXPECT_EQ(twit.bottom, 310);  // the frame, Y + 150, below the buttons

  const LevelLayout& sysop = levels[10];
  EXPECT_EQ(sysop.contentHeight, 20 + 60 + 40 + 40);
  ASSERT_EQ(sysop.buttons.size(), 3u);
  EXPECT_TRUE(sysop.buttons[2].icon);
  EXPECT_EQ(sysop.buttons[2].slot, 3);
  EXPECT_EQ(std::vector<int64_t>({sysop.buttons[2].x0, sysop.buttons[2].y0}),
            std::vector<int64_t>({30, 200}));
  EXPECT_EQ(sysop.bottom, 310);  // the frame, Y + 150
}

// What each caller sees: their level's frame holds every button of the level,
// and no plain button reaches into the rows of icons above it.
TEST(RipLayout, EveryLevelsFrameHoldsItsButtons) {
  // Frame bottoms of types 0 to 4 with the default header font (T = 32).
  const int64_t frameBelowY[] = {50, 70, 130, 150, 200};
  for (uint16_t type = 0; type <= 4; ++type) {
    for (int iconLevel : {Level::TWIT, Level::LIMITED, Level::SYSOP}) {
      for (int icons : {1, 9, 17}) {
        // Five plain options for everyone, the icons from `iconLevel` up,
        // and three plain options for SYSOP only.
        CompiledMenu menu = menuOf(type, 5, icons);
        for (int i = 0; i < 3; ++i) {
          MenuOption& o = menu.options[static_cast<size_t>(menu.optionCount++)];
          o.command = static_cast<uint16_t>(400 + i);
          o.minPriv = Level::SYSOP;
          o.text = "Sysop             ";
        }
        for (int i = 5; i < 5 + icons; ++i)
          menu.options[static_cast<size_t>(i)].minPriv = static_cast<int16_t>(iconLevel);
        for (const LevelLayout& l : layoutRipMenus(menu, Settings{})) {
          const int64_t frameBottom = l.contentHeight + frameBelowY[type];
          int64_t iconsEnd = 0;
          for (const ButtonPlace& b : l.buttons)
            if (b.icon) iconsEnd = std::max<int64_t>(iconsEnd, b.y0 + 60);
          for (const ButtonPlace& b : l.buttons) {
            std::string what = "type " + std::to_string(type) + ", " + std::to_string(icons) +
                               " icons from " + std::to_string(iconLevel) + ", level " +
                               std::to_string(l.level) + ", slot " + std::to_string(b.slot);
            EXPECT_LT(b.y1, frameBottom) << what;
            if (!b.icon) {
              EXPECT_GE(b.y0, iconsEnd) << what;
            }
          }
        }
      }
    }
  }
}

TEST(RipLayout, TallMenusRunBelowTheScreenUnlimited) {
  struct {
    uint16_t perLine;
    int options;
    int64_t bottom;  // lowest y of the SYSOP level
  } cases[] = {
      {4, 4, 110},    // one row: Y = 60, frame to Y + 50
      {4, 48, 330},   // 12 rows: Y = 280
      {4, 52, 350},   // 13 rows: the 351st line, below a 350-line screen
      {1, 70, 1490},  // 70 rows: past 1295, which a 2-digit field cannot hold
  };
  for (auto c : cases) {
    Settings settings;
    settings.RIP_BUTTONSPERLINE = c.perLine;
    std::vector<LevelLayout> levels = layoutRipMenus(menuOf(0, c.options, 0), settings);
    EXPECT_EQ(levels.back().bottom, c.bottom) << c.options;
  }
}

TEST(RipLayout, RowOffsetsKeepPlainRowsBelowTheIcons) {
  struct {
    uint16_t type;
    int64_t H;
    int64_t plain, icon;
  } cases[] = {
      {0, 0, 0, 0},      {0, 120, 120, 0},   {1, 60, 80, 20}, {1, 120, 200, 80},
      {2, 60, 140, 80},  {2, 120, 260, 140}, {3, 0, 100, 80}, {3, 60, 200, 140},
      {4, 60, 210, 150}, {4, 120, 330, 210}, {5, 0, 0, 0},    {9, 60, 60, 0},
  };
  for (auto c : cases) {
    RowOffsets r = rowOffsetsFor(c.type, c.H);
    EXPECT_EQ(r.plain, c.plain) << c.type << "/" << c.H;
    EXPECT_EQ(r.icon, c.icon) << c.type << "/" << c.H;
  }
}

}  // namespace
}  // namespace plexbar
