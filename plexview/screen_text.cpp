/*
 * Turns a screen of character cells into text for a terminal, and an attribute byte into words.
 * screenText() first settles how many rows to show, then writes each row up to its last cell that
 * isn't blank, with colour codes only where the attribute changes.
 */
#include "plexview/screen_text.h"

#include <array>

#include "config/colours.h"
#include "platform/cp437.h"

namespace plexbar {

namespace {

// The pictures CP437 shows for the bytes below 0x20.
const char* const kControlGlyphs[32] = {" ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙",
                                        "♂", "♀", "♪", "♫", "☼", "►", "◄", "↕", "‼", "¶", "§",
                                        "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼"};

// PC colour numbers in ANSI order (the PC has blue where ANSI has red).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Built once, on the first call, and shared by later ones; the index is the character byte itself.
const std::array<std::string, 256>& utf8Glyphs() {
  static const std::array<std::string, 256> glyphs = [] {
    std::array<std::string, 256> g;
    for (int b = 0; b < 256; ++b) {
      if (b < 0x20)
        g[b] = kControlGlyphs[b];
      else if (b == 0x7F)
        g[b] = "⌂";
      else
        g[b] = cp437ToUtf8(std::string(1, static_cast<char>(b)));
    }
    return g;
  }();
  return glyphs;
}

// Attribute 0x1E gives foreground 14, so 90 + 3, and background 1, so 40 + 4: the code is 0;93;44.
// The leading 0 clears what was set before.
std::string sgr(uint8_t attribute) {
  int fg = attribute & 0x0F, bg = (attribute >> 4) & 0x07;
  int fgCode = fg < 8 ? 30 + kAnsiColour[fg] : 90 + kAnsiColour[fg - 8];
  return "\x1b[0;" + std::to_string(fgCode) + ";" + std::to_string(40 + kAnsiColour[bg]) + "m";
}

// In colour, a space on a background other than black is visible and so counts as used.
bool blankCell(const Cell& cell, bool colours) {
  bool blankCharacter = cell.character == ' ' || cell.character == 0 || cell.character == 0xFF;
  return blankCharacter && (!colours || (cell.attribute & 0x70) == 0);
}

}  // namespace

std::string screenText(const Screen& screen, bool colours, bool utf8) {
  // Starting from the cursor's row keeps it in the output even when blank; the upward search stops
  // at the first used row below it.
  int lastRow = screen.row;
  for (int r = kScreenRows - 1; r > lastRow; --r) {
    for (int c = 0; c < kScreenColumns; ++c)
      if (!blankCell(screen.at(r, c), colours)) lastRow = r;
  }
  std::string out;
  for (int r = 0; r <= lastRow; ++r) {
    int end = kScreenColumns;
    while (end > 0 && blankCell(screen.at(r, end - 1), colours)) --end;
    // No attribute equals -1, so each row's first cell sets its colours afresh.
    int current = -1;
    for (int c = 0; c < end; ++c) {
      const Cell& cell = screen.at(r, c);
      if (colours && cell.attribute != current) {
        out += sgr(cell.attribute);
        current = cell.attribute;
      }
      if (utf8)
        out += utf8Glyphs()[cell.character];
      else
        out.push_back(cell.character < 0x20 || cell.character == 0x7F
                          ? '.'
                          : static_cast<char>(cell.character));
    }
    // Resetting before the newline keeps a background from running on into the next row.
    if (colours && current != -1) out += "\x1b[0m";
    out += '\n';
  }
  return out;
}

std::string attributeName(uint8_t attribute) {
  std::string name = attributeColours(attribute);
  if (blinks(attribute)) name += std::string(" (") + kBlinkWord + ")";
  return name;
}

}  // namespace plexbar
