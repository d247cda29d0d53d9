#include "rip/rip_layout.h"

#include <gtest/gtest.h>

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
  menu.options[2].minPriv = SYSOP;
  menu.options[2].text = "Icon              ";
  menu.options[2].hasIcon = true;
  std::vector<LevelLayout> levels = layoutRipMenus(menu, Settings{});
  ASSERT_EQ(levels.size(), 11u);
  EXPECT_EQ(levels[0].level, TWIT);
  EXPECT_EQ(levels[10].level, SYSOP);

  // H = 60 (SYSOP's icon row): icons at 80 + 60 = 140 + 60, plain rows
  // below them at 140 + 60 + 60 (the type's own 160 + 60 would overlap).
  const LevelLayout& twit = levels[0];
  EXPECT_EQ(twit.rowCount, 1);
  EXPECT_EQ(twit.iconAreaHeight, 0);
  EXPECT_EQ(twit.contentHeight, 20 + 0 + 40 + 40);  // grown by the 40 the rows moved
  ASSERT_EQ(twit.buttons.size(), 2u);
  EXPECT_EQ(twit.buttons[0].slot, 1);
  EXPECT_FALSE(twit.buttons[0].icon);
  EXPECT_EQ(std::vector<int64_t>({twit.buttons[1].x0, twit.buttons[1].y0, twit.buttons[1].x1, twit.buttons[1].y1}),
            std::vector<int64_t>({177, 260, 314, 275}));
  EXPECT_EQ(twit.bottom, 275);  // the buttons reach past the frame (Y + 150 = 250)

  const LevelLayout& sysop = levels[10];
  EXPECT_EQ(sysop.contentHeight, 20 + 60 + 40 + 40);
  ASSERT_EQ(sysop.buttons.size(), 3u);
  EXPECT_TRUE(sysop.buttons[2].icon);
  EXPECT_EQ(sysop.buttons[2].slot, 3);
  EXPECT_EQ(std::vector<int64_t>({sysop.buttons[2].x0, sysop.buttons[2].y0}), std::vector<int64_t>({30, 200}));
  EXPECT_EQ(sysop.bottom, 310);  // the frame, Y + 150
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
      {0, 0, 0, 0},     {0, 120, 120, 0},  {1, 60, 80, 20},   {1, 120, 200, 80},  {2, 60, 140, 80},
      {2, 120, 260, 140}, {3, 0, 100, 80}, {3, 60, 200, 140}, {4, 60, 210, 150}, {4, 120, 330, 210},
      {5, 0, 0, 0},     {9, 60, 60, 0},
  };
  for (auto c : cases) {
    RowOffsets r = rowOffsetsFor(c.type, c.H);
    EXPECT_EQ(r.plain, c.plain) << c.type << "/" << c.H;
    EXPECT_EQ(r.icon, c.icon) << c.type << "/" << c.H;
  }
}

}  // namespace
}  // namespace plexbar
