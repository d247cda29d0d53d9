#include "rip/rip_renderer.h"

#include <algorithm>

#include "config/levels.h"
#include "rip/draw_state.h"
#include "rip/icon_list.h"
#include "rip/rip_commands.h"
#include "rip/rip_header.h"
#include "rip/rip_layout.h"
#include "text/display_codes.h"

namespace {

constexpr uint16_t kCommand101 = 101;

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
                      const IconList& icons, const MenuOption& option, const plexbar::ButtonPlace& place) {
  std::string icon = icons.loaded ? iconNameFor(icons, option.command) : "";
  std::string style = icon.empty()
                          ? optionButtonStyle(g, option.command == kCommand101 ? kUnderlineColor101 : kUnderlineColor)
                          : ripButtonStyle(0, 0, 6, kIconStyleFlags, 0, 1, 0, 15, 8, 7, 0, 2, 13, 7);
  writeUnlessRepeated(display, state.lastStyle, style);
  writeUnlessRepeated(display, state.lastFont, ripFontStyle(settings.RIP_BUTTONFONT, 0, settings.RIP_BUTTFONTSIZE));
  unsigned char hotKey = static_cast<unsigned char>(option.text[0]);
  display += ripButton(fitCoordinate(state, place.x0), fitCoordinate(state, place.y0), fitCoordinate(state, place.x1),
                       fitCoordinate(state, place.y1), hotKey, 0, icon, option.text, ripKeyCommand(hotKey));
  display += kLineEnd;
}

}  // namespace

RipOutcome renderRipMenus(FileSystem& fs, Console& console, CompiledMenu& menu, const Settings& settings,
                          std::string& display, std::optional<size_t> ripJumpDigits) {
  IconList icons = loadIconList(fs, console);
  const int count = std::min<int>(menu.optionCount, kMaxOptions);
  const uint16_t headerType = menu.headerType;
  const RipColorGroup& g = ripColorsFor(settings, headerType);

  // List what SYSOP sees: the command numbers are what ICONFILE lines refer
  // to. The listing goes out in one piece: a write per line cost a large
  // menu's run more than drawing its RIP menus.
  std::string listing;
  for (int slot = 1; slot <= count; ++slot) {
    const MenuOption& option = menu.option(slot);
    if (!visibleAt(option, SYSOP)) continue;
    if (!listing.empty()) listing += '\n';
    listing += std::to_string(option.command) + " " + option.text;
  }
  if (!listing.empty()) console.line(listing);

  if (ripJumpDigits) patchJumpDigits(display, *ripJumpDigits, static_cast<uint32_t>(display.size()));

  writePrologue(display, headerType, g);
  markIconOptions(icons, menu);
  const std::vector<plexbar::LevelLayout> levels = plexbar::layoutRipMenus(menu, settings);

  RipDrawState state;
  for (const plexbar::LevelLayout& l : levels)
    drawHeader(display, state, settings, headerType, levelTestCode(l.level, ""), l.contentHeight, g.HEADERCOLOR,
               menu.title);

  for (const plexbar::LevelLayout& l : levels) {
    // A caller receives only their own level's lines: the style in force when
    // its buttons begin is the one its header line closed with.
    state.lastStyle = headerClosingStyle(settings);
    state.lastFont.clear();
    // An option without a command writes only its level code, and the next
    // item follows on its line; a level that ends so still ends the line.
    bool lineOpen = false;
    auto place = l.buttons.begin();
    for (int slot = 1; slot <= count; ++slot) {
      const MenuOption& option = menu.option(slot);
      if (!visibleAt(option, l.level)) continue;
      writeLevelTest(display, l.level, "");
      lineOpen = true;
      if (place == l.buttons.end() || place->slot != slot) continue;
      drawOptionButton(display, state, settings, g, icons, option, *place++);
      lineOpen = false;
    }
    if (lineOpen) display += kLineEnd;
  }

  display += kRipEndOfScene + kLineEnd;
  return RipOutcome{state.coordinatesLimited};
}
