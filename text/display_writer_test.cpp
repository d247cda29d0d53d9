#include "text/display_writer.h"

#include <gtest/gtest.h>

namespace plexbar {

TEST(DisplayWriter, GivesTheFileWhatAppendsWould) {
  // Pieces of every short size, a piece past the buffer's size and single
  // bytes, so that the buffer fills at every kind of boundary.
  std::string pieces;
  for (int i = 0; i < 9000; ++i) pieces += static_cast<char>('a' + i % 26);
  std::string expected = "old", display = "old";
  {
    DisplayWriter out(display);
    size_t at = 0;
    for (size_t round = 0; round < 300; ++round) {
      const size_t size = round == 150 ? 5000 : round % 41;
      out.append(pieces.data() + at % 1000, size);
      expected.append(pieces.data() + at % 1000, size);
      out += '|';
      expected += '|';
      at += size + 7;
    }
    EXPECT_EQ(out.size(), expected.size());
  }
  EXPECT_EQ(display, expected);
}

TEST(DisplayWriter, RepeatsABlockWithItsOwnLevelLetters) {
  std::string display = "head";
  {
    DisplayWriter out(display);
    out.append("\x10QNrow one\r\n\x10QNrow two\r\n", 24);
    // The block as a renderer records it: from "\x10QN", its letters at 2 and 14.
    LevelBlock block{2, 4, 24, {2, 14}};
    out.repeat(block, 'W');
    out += 'x';
  }
  EXPECT_EQ(display, "head\x10QNrow one\r\n\x10QNrow two\r\n\x10QWrow one\r\n\x10QWrow two\r\nx");
}

TEST(DisplayWriter, CountsWhatEachLevelSees) {
  CompiledMenu menu;
  menu.optionCount = 5;
  const int16_t levels[] = {2, -5, 2, 10, 14};  // below the lowest: all; above the highest: none
  for (int slot = 1; slot <= 5; ++slot) {
    menu.option(slot).minPriv = levels[slot - 1];
    menu.option(slot).text = "Option";
  }
  menu.option(3).text.clear();  // not shown at all
  const std::array<int, kLevelSlots> counts = visibleCounts(menu, 5);
  EXPECT_EQ(counts[levelSlot(Level::TWIT)], 1);
  EXPECT_EQ(counts[levelSlot(Level::LIMITED)], 1);
  EXPECT_EQ(counts[levelSlot(Level::NORMAL)], 2);
  EXPECT_EQ(counts[levelSlot(Level::SYSOP)], 3);
  EXPECT_EQ(counts[levelSlot(Level::HIDDEN)], 3);
}

}  // namespace plexbar
