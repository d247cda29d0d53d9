/*
 * Applies terminal output to a Screen: characters, line feeds, clears and cursor moves. Each
 * function leaves the cursor inside the grid and needs to find it there, because at() checks no
 * range.
 */
#include "reader/screen.h"

#include <algorithm>

namespace plexbar {

void lineFeed(Screen& screen) {
  if (screen.row + 1 < kScreenRows) {
    ++screen.row;
    return;
  }
  // Copying forward is sound although the ranges overlap, as the target starts first. The cursor
  // keeps its row and column.
  std::copy(screen.cells.begin() + kScreenColumns, screen.cells.end(), screen.cells.begin());
  for (int c = 0; c < kScreenColumns; ++c)
    screen.at(kScreenRows - 1, c) = Cell{' ', screen.attribute};
}

void putCharacter(Screen& screen, uint8_t character) {
  screen.at(screen.row, screen.column) = Cell{character, screen.attribute};
  if (++screen.column == kScreenColumns) {
    screen.column = 0;
    lineFeed(screen);
  }
}

void clearToEndOfLine(Screen& screen) {
  for (int c = screen.column; c < kScreenColumns; ++c)
    screen.at(screen.row, c) = Cell{' ', screen.attribute};
}

void clearScreen(Screen& screen) {
  screen.cells.fill(Cell{' ', screen.attribute});
  screen.row = 0;
  screen.column = 0;
}

void moveCursor(Screen& screen, int rows, int columns) {
  screen.row = std::clamp(screen.row + rows, 0, kScreenRows - 1);
  screen.column = std::clamp(screen.column + columns, 0, kScreenColumns - 1);
}

}  // namespace plexbar
