#include "rip/rip_renderer.h"

#include <algorithm>
#include <array>

#include "config/levels.h"
#include "rip/draw_state.h"
#include "rip/icon_list.h"
#include "rip/rip_commands.h"
#include "rip/rip_header.h"
#include "text/display_codes.h"

namespace {

constexpr int64_t kIconRowHeight = 60;
constexpr int64_t kIconColumnStep = 70;
constexpr int64_t kButtonRowHeight = 20;
constexpr int64_t kFirstColumn = 30;
constexpr int64_t kFirstRowTop = 60;
constexpr int64_t kButtonSpan = 588;
constexpr int64_t kButtonHeight = 15;
constexpr int64_t kButtonGap = 10;
constexpr uint16_t kCommand101 = 101;

// Rows needed for `n` items; even none take one row.
int64_t ceilRows(int64_t n, int64_t perLine) {
  if (n <= perLine) return 1;
  return n / perLine + (n % perLine ? 1 : 0);
}

bool drawable(const MenuOption& option, int level) { return visibleAt(option, level) && option.command != 0; }

struct SectionLayout {
  int64_t buttonsPerLine;
  int64_t iconsPerLine;
  int64_t buttonStep;
};

SectionLayout layoutFor(const Settings& settings) {
  SectionLayout layout;
  // The configuration reader never lets these be 0; a divisor must not be.
  layout.buttonsPerLine = std::max<int64_t>(settings.RIP_BUTTONSPERLINE, 1);
  layout.iconsPerLine = std::max<int64_t>(settings.RIP_ICONSPERLINE, 1);
  layout.buttonStep = kButtonSpan / layout.buttonsPerLine;
  return layout;
}

// Column x of the `count`th item of its kind, `perLine` to a row.
int64_t columnX(int64_t count, int64_t perLine, int64_t step) {
  int64_t k = count % perLine;
  return (k == 0 ? perLine - 1 : k - 1) * step + kFirstColumn;
}

void writePrologue(std::string& display, uint16_t headerType, const RipColorGroup& g) {
  display += kSectionStart;
  display += ripFontStyle(0, 0, 1);
  if (headerType <= 1) {
    display += kLineEnd;
    display += kRipQueryText + kLineEnd;
    display += kNCode + kLineEnd;
    display += kRipResetWindows + kLineEnd;
  } else if (headerType < kColorGroups) {
    display += kLineEnd;
  }
  display += kRipKillMouseFields + ripWriteMode(0) + ripLineStyle(0, 0, 1) + ripColor(0);
  if (headerType < kColorGroups) {
    display +=
        ripButtonStyle(0, 0, 2, kMenuStyleFlags, 2, 15, 0, g.MENUNORMALSHADOW, g.MENUINVSHADOW, g.MENUFORE, 0, 0, 0, 7);
    display += kLineEnd;
  }
}

void drawOptionButton(std::string& display, RipDrawState& state, const Settings& settings, const RipColorGroup& g,
                      const IconList& icons, const MenuOption& option, int64_t x, int64_t y, int64_t buttonStep) {
  std::string icon = icons.loaded ? iconNameFor(icons, option.command) : "";
  std::string style = icon.empty()
                          ? optionButtonStyle(g, option.command == kCommand101 ? kUnderlineColor101 : kUnderlineColor)
                          : ripButtonStyle(0, 0, 6, kIconStyleFlags, 0, 1, 0, 15, 8, 7, 0, 2, 13, 7);
  writeUnlessRepeated(display, state.lastStyle, style);
  writeUnlessRepeated(display, state.lastFont, ripFontStyle(settings.RIP_BUTTONFONT, 0, settings.RIP_BUTTFONTSIZE));
  unsigned char hotKey = static_cast<unsigned char>(option.text[0]);
  display +=
      ripButton(fitCoordinate(state, x), fitCoordinate(state, y), fitCoordinate(state, x + buttonStep - kButtonGap),
                fitCoordinate(state, y + kButtonHeight), hotKey, 0, icon, option.text, option.text.substr(0, 1));
  display += kLineEnd;
}

}  // namespace

RipOutcome renderRipMenus(FileSystem& fs, Console& console, CompiledMenu& menu, const Settings& settings,
                          std::string& display, std::optional<size_t> ripJumpDigits) {
  IconList icons = loadIconList(fs, console);
  const int count = std::min<int>(menu.optionCount, kMaxOptions);
  const SectionLayout layout = layoutFor(settings);
  const uint16_t headerType = menu.headerType;
  const RipColorGroup& g = ripColorsFor(settings, headerType);

  // Count the rows of every level, listing what SYSOP sees: the command
  // numbers are what ICONFILE lines refer to.
  // The listing goes out in one piece: a write per line cost a large menu's
  // run more than drawing its RIP menus.
  std::array<int64_t, kDrawnLevels.size()> rowCount{};
  std::string listing;
  for (size_t i = 0; i < kDrawnLevels.size(); ++i) {
    int level = kDrawnLevels[i];
    int64_t visible = 0;
    for (int slot = 1; slot <= count; ++slot) {
      const MenuOption& option = menu.option(slot);
      if (!visibleAt(option, level)) continue;
      ++visible;
      if (level != SYSOP) continue;
      if (!listing.empty()) listing += '\n';
      listing += std::to_string(option.command) + " " + option.text;
    }
    rowCount[i] = ceilRows(visible, layout.buttonsPerLine);
  }
  if (!listing.empty()) console.line(listing);

  if (ripJumpDigits) patchJumpDigits(display, *ripJumpDigits, static_cast<uint32_t>(display.size()));

  writePrologue(display, headerType, g);
  markIconOptions(icons, menu);

  RipDrawState state;
  int64_t iconArea = 0;
  for (size_t i = 0; i < kDrawnLevels.size(); ++i) {
    int level = kDrawnLevels[i];
    int64_t iconOptions = 0;
    for (int slot = 1; slot <= count; ++slot)
      if (drawable(menu.option(slot), level) && menu.option(slot).hasIcon) ++iconOptions;
    iconArea = iconOptions > 0 ? ceilRows(iconOptions, layout.iconsPerLine) * kIconRowHeight : 0;
    int64_t contentHeight = rowCount[i] * kButtonRowHeight + iconArea + 40;
    drawHeader(display, state, settings, headerType, levelTestCode(level, ""), contentHeight, g.HEADERCOLOR,
               menu.title);
  }
  // SYSOP sees every option a lower level sees: its icon area is the largest,
  // and every level's buttons go below an area of that height.
  const int64_t H = iconArea;

  // Types outside 0 to 4 have no rows of their own: their offsets run on
  // from level to level.
  int64_t plainRow = 0, iconRow = 0;
  for (int level : kDrawnLevels) {
    state.lastFont.clear();
    int64_t iconCount = 0, plainCount = 0;
    switch (headerType) {
      case 0:
        plainRow = H, iconRow = 0;
        break;
      case 1:
        plainRow = H + 20, iconRow = H > 40 ? H - 40 : 0;
        break;
      case 2:
        plainRow = H + 80, iconRow = H + 20;
        break;
      case 3:
        plainRow = H + 100, iconRow = H + 80;
        break;
      case 4:
        plainRow = H + 150, iconRow = H + 90;
        break;
      default:
        break;
    }

    // An option without a command writes only its level code, and the next
    // item follows on its line; a level that ends so still ends the line.
    bool lineOpen = false;
    for (int slot = 1; slot <= count; ++slot) {
      const MenuOption& option = menu.option(slot);
      if (!visibleAt(option, level)) continue;
      writeLevelTest(display, level, "");
      lineOpen = true;
      if (!drawable(option, level)) continue;
      if (option.hasIcon) {
        ++iconCount;
        int64_t x = columnX(iconCount, layout.iconsPerLine, kIconColumnStep);
        drawOptionButton(display, state, settings, g, icons, option, x, iconRow + kFirstRowTop, layout.buttonStep);
        if (iconCount % layout.iconsPerLine == 0) iconRow += kIconRowHeight;
      } else {
        ++plainCount;
        int64_t x = columnX(plainCount, layout.buttonsPerLine, layout.buttonStep);
        drawOptionButton(display, state, settings, g, icons, option, x, plainRow + kFirstRowTop, layout.buttonStep);
        if (plainCount % layout.buttonsPerLine == 0) plainRow += kButtonRowHeight;
      }
      lineOpen = false;
    }
    if (lineOpen) display += kLineEnd;
  }

  display += kRipEndOfScene + kLineEnd;
  return RipOutcome{state.coordinatesLimited};
}
