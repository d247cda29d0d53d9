#include "text/section_drawing.h"

#include <algorithm>
#include <array>

#include "menu/key_letters.h"
#include "text/display_codes.h"

namespace plexbar {

namespace {

const std::string kLeftEdge = "\xDE";
const std::string kRightEdge = "\xDD";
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
void color(TextCanvas& c, const std::string& code) {
  if (code == c.lastColor) return;
  c.lastColor = code;
  c.display += code;
}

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
  const int length = static_cast<int>(c.titleField.size());
  const int leftPad = 25 - length / 2;
  const int rightPad = 55 - length - leftPad;

  frameOpen(c);
  c.display += repeatCode(' ', 5);
  color(c, colors.LOWSHADOW);
  c.display += s.CORNER2 + repeatCode(edgeCharacter(s.DELIM2), 55);
  color(c, colors.HIGHSHADOW);
  c.display += s.CORNER1 + "  ";
  frameClose(c);

  frameOpen(c);
  c.display += "  ";
  color(c, colors.OPTBACK);
  c.display += s.symbol;
  color(c, colors.BODY);
  c.display += "  ";
  color(c, colors.LOWSHADOW);
  c.display += s.DELIM1;
  color(c, colors.HEADER);
  c.display += repeatCode(' ', leftPad) + c.titleField + repeatCode(' ', rightPad);
  color(c, colors.HIGHSHADOW);
  c.display += s.DELIM1 + "  ";
  frameClose(c);

  frameOpen(c);
  c.display += repeatCode(' ', 5);
  color(c, colors.LOWSHADOW);
  c.display += s.CORNER4;
  color(c, colors.HIGHSHADOW);
  c.display += repeatCode(edgeCharacter(s.DELIM2), 55) + s.CORNER3 + "  ";
  frameClose(c);
}

void drawOptionBoxTop(TextCanvas& c) {
  const Settings& s = c.settings;
  frameOpen(c);
  c.display += " ";
  color(c, s.currentColors.LOWSHADOW);
  c.display += s.CORNER2 + repeatCode(edgeCharacter(s.DELIM2), 60);
  color(c, s.currentColors.HIGHSHADOW);
  c.display += s.CORNER1 + " ";
  frameClose(c);
}

// Walks the options of every level and draws them as rows of cells; an
// option that needs keys gets a row of its own behind its key test.
struct OptionRows {
  TextCanvas& c;
  SectionLevel section;
  uint8_t keyBackground;
  int level = 0;
  int cells = 0;
  std::array<int, kLevelSlots> rowsOfLevel{};  // rows drawn behind each level's test

  int cellsPerRow() const {
    return section == SectionLevel::NOVICE ? kNoviceCellsPerRow : kRegularCellsPerRow;
  }

  void rowOpen(const std::string& keyTest) {
    writeLevelTest(c.display, level, "");
    c.display += keyTest;
    frameOpen(c);
    c.display += " ";
    color(c, c.settings.currentColors.LOWSHADOW);
    c.display += c.settings.DELIM1;
  }

  void rowClose() {
    const ColorGroup& colors = c.settings.currentColors;
    color(c, colors.HIGHSHADOW);
    c.display += c.settings.DELIM1;
    color(c, colors.BODY);
    c.display += " ";
    frameClose(c);
    cells = 0;
    ++rowsOfLevel[levelSlot(level)];
  }

  void cell(const MenuOption& option) {
    color(c, hotKeyColor(keyBackground, option.command));
    c.display.append(option.text, 0, 1);
    color(c, c.settings.currentColors.LBACK);
    if (section == SectionLevel::NOVICE) c.display.append(option.text, 1);
    c.display += "  ";
  }

  // Fills the free cells of an open row with blanks and closes it.
  void complete() {
    if (cells == 0) return;
    if (section == SectionLevel::NOVICE) {
      c.display += repeatCode(' ', (kNoviceCellsPerRow - cells) * 20);
    } else {
      // The repeat code is written even when it repeats nothing (19 cells).
      c.display += repeatCode(' ', (kRegularCellsPerRow - 1 - cells) * 3) + "   ";
    }
    rowClose();
  }

  void keyRow(const MenuOption& option) {
    complete();
    rowOpen(keyTestCode(keyLetters(option.keys)));
    cell(option);
    if (section == SectionLevel::NOVICE)
      c.display += repeatCode(' ', 40);
    else
      c.display += repeatCode(' ', 54) + "   ";
    rowClose();
  }

  void nextCell(const MenuOption& option) {
    ++cells;
    if (cells == 1) rowOpen("");
    cell(option);
    if (cells == cellsPerRow()) rowClose();
  }

  void draw() {
    const int optionCount =
        std::min<int>(c.menu.optionCount, static_cast<int>(c.menu.options.size()));
    for (int drawn : kDrawnLevels) {
      level = drawn;
      cells = 0;
      if (c.settings.hasMenu[levelSlot(level)] != 1) continue;
      for (int slot = 1; slot <= optionCount; ++slot) {
        const MenuOption& option = c.menu.option(slot);
        if (!visibleAt(option, level)) continue;
        if (option.keys != 0)
          keyRow(option);
        else
          nextCell(option);
      }
      complete();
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
  display += kLeftMargin + colors.HIGHSHADOWFG + kLeftEdge + colors.BODY + " " + colors.LOWSHADOW +
             settings.CORNER4 + colors.HIGHSHADOW + repeatCode(edgeCharacter(settings.DELIM2), 60) +
             settings.CORNER3 + " " + kShadowColor + kRightEdge + kClearToEndOfLine + kLineEnd;

  display += kLeftMargin + colors.HIGHSHADOWFG + kLeftEdge + colors.BODY + kCredit +
             repeatCode(' ', 7) + kPrompt + repeatCode(' ', 25) + settings.timeField + "  " +
             kShadowColor + kRightEdge + kClearToEndOfLine + kBlack + kLineEnd;

  // Leaves the cursor after "Select: ", ready for the caller's input.
  display += kCursorUp;
  for (int i = 0; i < kPromptColumn; ++i) display += kCursorRight;
  display += kInputColor + kEndOfDisplay + kLineEnd;
}

void drawSection(TextCanvas& c, SectionLevel level) {
  c.display += kSectionStart;
  if (hasTitleBox(level, c.menu.headerType)) drawTitleBox(c);
  drawOptionBoxTop(c);
  if (level != SectionLevel::EXPERT) {
    OptionRows rows{c, level, hotKeyBackground(c.settings, c.menu.headerType)};
    rows.draw();
  }
  writeFooter(c.display, c.settings);
}

std::array<int, kLevelSlots> sectionRowsByLevel(const CompiledMenu& menu, const Settings& settings,
                                                SectionLevel section) {
  std::array<int, kLevelSlots> rows;
  rows.fill(sharedRows(section, menu.headerType));
  if (section == SectionLevel::EXPERT) return rows;
  std::string scratch;
  TextCanvas canvas{scratch, menu, settings, "", ""};
  OptionRows options{canvas, section, 0};
  options.draw();
  for (size_t slot = 0; slot < kLevelSlots; ++slot) rows[slot] += options.rowsOfLevel[slot];
  return rows;
}

int sectionRowsAt(const CompiledMenu& menu, const Settings& settings, SectionLevel section,
                  int level) {
  return sectionRowsByLevel(menu, settings, section)[levelSlot(level)];
}

}  // namespace plexbar
