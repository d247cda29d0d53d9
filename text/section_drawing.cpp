#include "text/section_drawing.h"

#include <algorithm>
#include <array>
#include <vector>

#include "menu/key_letters.h"
#include "text/display_codes.h"
#include "text/display_writer.h"

namespace plexbar {

namespace {

constexpr char kLeftEdge = '\xDE';
constexpr char kRightEdge = '\xDD';
const std::string kPrompt = "Select: ";
// The prompt row's columns up to and including "Select: ".
constexpr int kPromptColumn = 38;

constexpr int kNoviceCellsPerRow = 3;
constexpr int kRegularCellsPerRow = 20;

// The character a box edge is repeated with. The configuration can leave a
// box character empty; a repeat needs a byte, and a blank keeps the width.
char edgeCharacter(const std::string& boxCharacter) {
  return boxCharacter.empty() ? ' ' : boxCharacter[0];
}

// A colour code is written only when it differs from the one in force.
// Codes are a few bytes: compared in place, they cost less than a call.
void color(TextCanvas& c, const char* code, size_t size) {
  const std::string& last = c.lastColor;
  if (size == last.size()) {
    size_t i = 0;
    while (i < size && code[i] == last[i]) ++i;
    if (i == size) return;
  }
  c.lastColor.assign(code, size);
  c.display.append(code, size);
}

void color(TextCanvas& c, const std::string& code) { color(c, code.data(), code.size()); }

void frameOpen(TextCanvas& c) {
  const ColorGroup& colors = c.settings.currentColors;
  c.display += kLeftMargin;
  color(c, colors.HIGHSHADOWFG);
  c.display += kLeftEdge;
  color(c, colors.BODY);
}

void frameClose(TextCanvas& c) {
  color(c, kShadowColor);
  c.display += kRightEdge;
  c.display += kClearToEndOfLine;
  c.display += kLineEnd;
}

void drawTitleBox(TextCanvas& c) {
  const Settings& s = c.settings;
  const ColorGroup& colors = s.currentColors;
  std::string& d = c.display;
  const int length = static_cast<int>(c.titleField.size());
  const int leftPad = 25 - length / 2;
  const int rightPad = 55 - length - leftPad;
  const char edge = edgeCharacter(s.DELIM2);

  frameOpen(c);
  appendRepeat(d, ' ', 5);
  color(c, colors.LOWSHADOW);
  d += s.CORNER2;
  appendRepeat(d, edge, 55);
  color(c, colors.HIGHSHADOW);
  d += s.CORNER1;
  d += "  ";
  frameClose(c);

  frameOpen(c);
  d += "  ";
  color(c, colors.OPTBACK);
  d += s.symbol;
  color(c, colors.BODY);
  d += "  ";
  color(c, colors.LOWSHADOW);
  d += s.DELIM1;
  color(c, colors.HEADER);
  appendRepeat(d, ' ', leftPad);
  d += c.titleField;
  appendRepeat(d, ' ', rightPad);
  color(c, colors.HIGHSHADOW);
  d += s.DELIM1;
  d += "  ";
  frameClose(c);

  frameOpen(c);
  appendRepeat(d, ' ', 5);
  color(c, colors.LOWSHADOW);
  d += s.CORNER4;
  color(c, colors.HIGHSHADOW);
  appendRepeat(d, edge, 55);
  d += s.CORNER3;
  d += "  ";
  frameClose(c);
}

void drawOptionBoxTop(TextCanvas& c) {
  const Settings& s = c.settings;
  frameOpen(c);
  c.display += ' ';
  color(c, s.currentColors.LOWSHADOW);
  c.display += s.CORNER2;
  appendRepeat(c.display, edgeCharacter(s.DELIM2), 60);
  color(c, s.currentColors.HIGHSHADOW);
  c.display += s.CORNER1;
  c.display += ' ';
  frameClose(c);
}

// Where the bytes of a part of a row lie in OptionRows::parts.
struct RowPart {
  uint32_t at = 0;
  uint32_t size = 0;  // 0: not drawn yet (every part has bytes)
};

// Walks the options of every level and draws them as rows of cells; an
// option that needs keys gets a row of its own behind its key test. Without
// `drawing` it only counts the rows.
//
// Every row begins where a frame closed, with the shadow colour in force,
// and each of its parts leaves one colour in force: the opening LOWSHADOW,
// a cell LBACK, the closing the shadow colour again. So each part's bytes
// are the same wherever it stands; each is made once into `parts` and
// copied from there (the opening, the closing and the key tests drawn with
// the colour cache; a cell's colours are known before it is made).
struct OptionRows {
  TextCanvas& c;
  SectionLevel section;
  uint8_t keyBackground;
  bool drawing = true;
  int level = 0;
  int cells = 0;
  std::array<int, kLevelSlots> rowsOfLevel{};  // rows drawn behind each level's test
  std::string parts{};
  RowPart opening{}, closing{};
  std::string levelTest{};
  DisplayWriter* out = nullptr;  // on the display file while drawing
  LevelBlock block{};            // the level drawn last
  // By slot: the cell first in its row (after the opening), a later one,
  // and the key test of an option that needs keys.
  std::vector<RowPart> firstCells{}, laterCells{}, keyTests{};
  // A cell is its hot key's colour, the key, LBACK, the rest of the text
  // for novices and two blanks; a colour is left out where it is in force
  // already, which depends only on the kind of command and on whether the
  // cell follows the opening (LOWSHADOW) or another cell (LBACK). So a
  // cell begins with one of six heads, the key's colour, the key and the
  // colour after it, by [first in its row][kind]:
  struct CellHead {
    std::string bytes;  // with a blank for the key
    size_t keyAt = 0;
  };
  CellHead cellHead[2][3]{};

  int cellsPerRow() const {
    return section == SectionLevel::NOVICE ? kNoviceCellsPerRow : kRegularCellsPerRow;
  }

  // Draws a part into `parts` from the colour `from`, as the canvas would.
  template <typename Draw>
  RowPart drawPart(const std::string& from, Draw draw) {
    TextCanvas scratch{parts, c.menu, c.settings, "", from};
    const size_t at = parts.size();
    draw(scratch);
    return {static_cast<uint32_t>(at), static_cast<uint32_t>(parts.size() - at)};
  }

  void copy(const RowPart& part) { out->append(parts.data() + part.at, part.size); }

  void rowOpen(const RowPart& keyTest) {
    if (levelTest.size() == kLevelTestSize)
      block.letters.push_back(out->size() - block.start + kLevelTestSize - 1);
    *out += levelTest;
    copy(keyTest);
    copy(opening);
  }

  void rowClose() {
    ++rowsOfLevel[levelSlot(level)];
    cells = 0;
    if (drawing) copy(closing);
  }

  // A visible option's text is never empty.
  void cell(int slot, const MenuOption& option) {
    RowPart& part = (cells == 1 ? firstCells : laterCells)[static_cast<size_t>(slot)];
    if (part.size == 0) {
      const int kind = option.command == 101 ? 1 : option.command == 301 ? 2 : 0;
      const CellHead& head = cellHead[cells == 1 ? 1 : 0][kind];
      part.at = static_cast<uint32_t>(parts.size());
      parts += head.bytes;
      parts[part.at + head.keyAt] = option.text[0];
      if (section == SectionLevel::NOVICE) parts.append(option.text, 1);
      parts.append("  ", 2);
      part.size = static_cast<uint32_t>(parts.size() - part.at);
    }
    copy(part);
  }

  // Fills the free cells of an open row with blanks and closes it.
  void complete() {
    if (cells == 0) return;
    if (!drawing) {
    } else if (section == SectionLevel::NOVICE) {
      appendRepeat(*out, ' ', (kNoviceCellsPerRow - cells) * 20);
    } else {
      // The repeat code is written even when it repeats nothing (19 cells).
      appendRepeat(*out, ' ', (kRegularCellsPerRow - 1 - cells) * 3);
      out->append("   ", 3);
    }
    rowClose();
  }

  void keyRow(int slot, const MenuOption& option) {
    complete();
    if (drawing) {
      RowPart& keyTest = keyTests[static_cast<size_t>(slot)];
      if (keyTest.size == 0) {
        keyTest.at = static_cast<uint32_t>(parts.size());
        parts += keyTestCode(keyLetters(option.keys));
        keyTest.size = static_cast<uint32_t>(parts.size() - keyTest.at);
      }
      rowOpen(keyTest);
      cells = 1;
      cell(slot, option);
      appendRepeat(*out, ' ', section == SectionLevel::NOVICE ? 40 : 54);
      if (section != SectionLevel::NOVICE) out->append("   ", 3);
    }
    rowClose();
  }

  void nextCell(int slot, const MenuOption& option) {
    ++cells;
    if (drawing) {
      if (cells == 1) rowOpen(RowPart{});
      cell(slot, option);
    }
    if (cells == cellsPerRow()) rowClose();
  }

  void prepare(int optionCount) {
    const ColorGroup& colors = c.settings.currentColors;
    for (int kind = 0; kind < 3; ++kind) {
      const std::string key = hotKeyColor(keyBackground, kind == 0 ? 0 : kind == 1 ? 101 : 301);
      const std::string back = key == colors.LBACK ? "" : colors.LBACK;
      // The colour in force before a cell, by first in its row.
      const std::string* const before[2] = {&colors.LBACK, &colors.LOWSHADOW};
      for (int first = 0; first < 2; ++first) {
        const std::string colour = key == *before[first] ? "" : key;
        cellHead[first][kind] = {colour + ' ' + back, colour.size()};
      }
    }
    opening = drawPart(kShadowColor, [&](TextCanvas& t) {
      frameOpen(t);
      t.display += ' ';
      color(t, colors.LOWSHADOW);
      t.display += c.settings.DELIM1;
    });
    closing = drawPart(colors.LBACK, [&](TextCanvas& t) {
      color(t, colors.HIGHSHADOW);
      t.display += c.settings.DELIM1;
      color(t, colors.BODY);
      t.display += ' ';
      frameClose(t);
    });
    // Room for every cell of both kinds and every key test at once: the
    // parts are copied from as they are made.
    parts.reserve(parts.size() + (static_cast<size_t>(optionCount) + 1) * 64);
    firstCells.resize(static_cast<size_t>(optionCount) + 1);
    laterCells.resize(static_cast<size_t>(optionCount) + 1);
    keyTests.resize(static_cast<size_t>(optionCount) + 1);
  }

  void draw() {
    const int optionCount =
        std::min<int>(c.menu.optionCount, static_cast<int>(c.menu.options.size()));
    if (drawing) prepare(optionCount);
    DisplayWriter writer(c.display);
    out = &writer;
    int lastLevel = 0;
    const std::array<int, kLevelSlots> visibleAtLevel = visibleCounts(c.menu, optionCount);
    for (int drawn : kDrawnLevels) {
      level = drawn;
      cells = 0;
      if (c.settings.hasMenu[levelSlot(level)] != 1) continue;
      const int visible = visibleAtLevel[levelSlot(level)];
      const std::string test = levelTestCode(level, "");
      // The rows of the level before, whose callers see the same options.
      if (visible == block.visible && test.size() == levelTest.size()) {
        rowsOfLevel[levelSlot(level)] = rowsOfLevel[levelSlot(lastLevel)];
        if (drawing) out->repeat(block, test.empty() ? '\0' : test.back());
        lastLevel = level;
        continue;
      }
      levelTest = test;
      lastLevel = level;
      block = {visible, out->size(), 0, {}};
      // A level test a row at most: one for each option seen.
      block.letters.reserve(static_cast<size_t>(visible));
      for (int slot = 1; slot <= optionCount; ++slot) {
        const MenuOption& option = c.menu.option(slot);
        if (!visibleAt(option, level)) continue;
        if (option.keys != 0)
          keyRow(slot, option);
        else
          nextCell(slot, option);
      }
      complete();
      block.size = out->size() - block.start;
    }
  }
};

// Novices get no title box on menus of header type 3.
bool hasTitleBox(SectionLevel level, uint16_t headerType) {
  return !(level == SectionLevel::NOVICE && headerType == Group::C);
}

// Rows of a section every caller sees: the title box's three, the option
// box top, and the footer's option box bottom and prompt row.
int sharedRows(SectionLevel level, uint16_t headerType) {
  return (hasTitleBox(level, headerType) ? 3 : 0) + 1 + 2;
}

}  // namespace

uint8_t hotKeyBackground(const Settings& settings, uint16_t headerType) {
  return settings
      .groupBackground[headerType < kColorGroups ? headerType : static_cast<int>(Group::N)];
}

std::string hotKeyColor(uint8_t background, uint16_t command) {
  uint8_t foreground = 14;
  if (command == 101) foreground = 10;
  if (command == 301) foreground = 13;
  return std::string{'\x16', '\x01',
                     static_cast<char>(static_cast<uint8_t>(background + foreground))};
}

void writeFooter(std::string& display, const Settings& settings) {
  const ColorGroup& colors = settings.currentColors;
  display += kLeftMargin;
  display += colors.HIGHSHADOWFG;
  display += kLeftEdge;
  display += colors.BODY;
  display += ' ';
  display += colors.LOWSHADOW;
  display += settings.CORNER4;
  display += colors.HIGHSHADOW;
  appendRepeat(display, edgeCharacter(settings.DELIM2), 60);
  display += settings.CORNER3;
  display += ' ';
  display += kShadowColor;
  display += kRightEdge;
  display += kClearToEndOfLine;
  display += kLineEnd;

  display += kLeftMargin;
  display += colors.HIGHSHADOWFG;
  display += kLeftEdge;
  display += colors.BODY;
  display += kCredit;
  appendRepeat(display, ' ', 7);
  display += kPrompt;
  appendRepeat(display, ' ', 25);
  display += settings.timeField;
  display += "  ";
  display += kShadowColor;
  display += kRightEdge;
  display += kClearToEndOfLine;
  display += kBlack;
  display += kLineEnd;

  // Leaves the cursor after "Select: ", ready for the caller's input.
  display += kCursorUp;
  for (int i = 0; i < kPromptColumn; ++i) display += kCursorRight;
  display += kInputColor;
  display += kEndOfDisplay;
  display += kLineEnd;
}

std::array<int, kLevelSlots> drawSection(TextCanvas& c, SectionLevel level) {
  std::array<int, kLevelSlots> seen;
  seen.fill(sharedRows(level, c.menu.headerType));
  c.display += kSectionStart;
  if (hasTitleBox(level, c.menu.headerType)) drawTitleBox(c);
  drawOptionBoxTop(c);
  if (level != SectionLevel::EXPERT) {
    OptionRows rows{c, level, hotKeyBackground(c.settings, c.menu.headerType)};
    rows.draw();
    for (size_t slot = 0; slot < kLevelSlots; ++slot) seen[slot] += rows.rowsOfLevel[slot];
  }
  writeFooter(c.display, c.settings);
  return seen;
}

std::array<int, kLevelSlots> sectionRowsByLevel(const CompiledMenu& menu, const Settings& settings,
                                                SectionLevel section) {
  std::array<int, kLevelSlots> rows;
  rows.fill(sharedRows(section, menu.headerType));
  if (section == SectionLevel::EXPERT) return rows;
  std::string unused;
  TextCanvas canvas{unused, menu, settings, "", ""};
  OptionRows options{canvas, section, 0, false};
  options.draw();
  for (size_t slot = 0; slot < kLevelSlots; ++slot) rows[slot] += options.rowsOfLevel[slot];
  return rows;
}

int sectionRowsAt(const CompiledMenu& menu, const Settings& settings, SectionLevel section,
                  int level) {
  return sectionRowsByLevel(menu, settings, section)[levelSlot(level)];
}

}  // namespace plexbar
