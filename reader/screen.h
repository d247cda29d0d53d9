#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace plexbar {

// A PC text screen of 80 by 25 character cells, as a caller's terminal shows
// it: each cell a CP437 character and a text attribute.
struct Cell {
  uint8_t character = ' ';
  uint8_t attribute = 0x07;
};

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

struct Screen {
  std::array<Cell, kScreenColumns * kScreenRows> cells;
  int row = 0;     // cursor, from 0
  int column = 0;  // cursor, from 0
  uint8_t attribute = 0x07;

  Cell& at(int r, int c) { return cells[static_cast<size_t>(r * kScreenColumns + c)]; }
  const Cell& at(int r, int c) const { return cells[static_cast<size_t>(r * kScreenColumns + c)]; }
};

// Writes a character at the cursor in the current attribute and moves on,
// wrapping to the next line at the right edge.
void putCharacter(Screen& screen, uint8_t character);

// Down one line, scrolling the screen up at the bottom.
void lineFeed(Screen& screen);

// Blanks from the cursor to the end of its line in the current attribute.
void clearToEndOfLine(Screen& screen);

// Blanks every cell in the current attribute; the cursor goes home.
void clearScreen(Screen& screen);

// Moves the cursor by the given amount, stopping at the edges.
void moveCursor(Screen& screen, int rows, int columns);

}  // namespace plexbar
