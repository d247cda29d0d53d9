/*
 * Builds the RIPscrip header of a menu level and answers questions about its size and colours.
 * layoutFor turns the header type, content height Y and text height T into boxes; headerBottom
 * measures them and drawHeader writes them, so both follow the same numbers. Commands are appended
 * to one display string, while RipDrawState carries the last style, whether a text came last and
 * whether a coordinate was limited. Order matters: a button is drawn in the style and font in
 * force when it is written.
 */
#include "rip/rip_header.h"

#include <algorithm>

#include "rip/rip_commands.h"
#include "text/display_codes.h"

namespace plexbar {

namespace {

// Goes into the two-digit hot key field as "1N" (1 * 36 + 23).
constexpr uint16_t kNoHotKey = 59;

// Labels made of the host's text codes, which the host fills in for the caller.
const std::string kMessageAreaLabel{'\x17', '\x0D', 'A', ' ', '\x17', '\x0D', 'N'};
// Starting from a std::string makes each + append; a bare literal plus a char would be pointer
// arithmetic.
const std::string kMessageCountLabel =
    std::string("MSG: ") + '\x17' + '\x0D' + "L/" + '\x17' + '\x0D' + '#';
// Listed character by character: inside one string literal, \x06 would take the A after it as
// another hex digit.
const std::string kFileAreaLabel{'\x17', '\x06', 'A', ' ', '\x17', '\x06', 'N'};

// Wider than a command's coordinates, so that a tall menu's sums do not wrap before writeButton
// limits them.
struct Box {
  int64_t x0, y0, x1, y1;
};

struct TitleButton {
  Box box;
  std::string icon;
  std::string label;
};

struct HeaderLayout {
  Box frame;
  Box panel;
  int64_t creditY;
  // Entries from titleCount on are empty, so loops must stop at titleCount.
  TitleButton titles[2];
  int titleCount;
  uint16_t textWindowBottom;  // 0: no text window
};

// Items in the order frame, panel, credit y, title buttons, their count,
// text window bottom.
HeaderLayout layoutFor(uint16_t headerType, int64_t Y, int64_t T, const std::string& title) {
  // With Y = 60 and T = 32, type 0 gets a frame down to 110, a panel from 52 to 90, the credit at
  // 95 and a title from 15 to 42.
  switch (headerType) {
    case 0:
      return {{20, 10, 619, Y + 50},
              {25, T + 20, 614, Y + 30},
              Y + 35,
              {{{70, 15, 614, T + 10}, "", title}},
              1,
              0};
    // Two title rows push the panel down by another T: at T = 32 the titles span 15 to 42 and 47
    // to 74, and the panel starts at 84.
    case 1:
      return {{20, 10, 619, Y + 70},
              {25, 2 * T + 20, 614, Y + 50},
              Y + 55,
              {{{70, 15, 614, T + 10}, "", kMessageAreaLabel},
               {{70, T + 15, 269, 2 * T + 10}, "", kMessageCountLabel}},
              2,
              0};
    // The vertical places of type 0, all moved down by 80.
    case 2:
      return {{20, 90, 619, Y + 130},
              {25, T + 100, 614, Y + 110},
              Y + 115,
              {{{70, 95, 614, T + 90}, " ", kFileAreaLabel}},
              1,
              0};
    case 3:
      return {{20, 110, 619, Y + 150},
              {25, T + 120, 614, Y + 130},
              Y + 135,
              {{{40, 120, 589, T + 110}, "", title}},
              1,
              25};
    default:  // 4; the caller draws nothing for other types
      // The panel's top is fixed here and its bottom moves with T instead, so the credit can lie
      // inside the panel: at Y = 60 and T = 32 it is at 245, the panel from 200 to 252.
      return {{20, 160, 619, Y + 200},
              {25, 200, 614, Y + T + 160},
              Y + 185,
              {{{40, 165, 589, T + 160}, "", title}},
              1,
              20};
  }
}

void writeButton(std::string& display, RipDrawState& state, const Box& b, uint16_t flags,
                 const std::string& icon, const std::string& label) {
  writeCommand(
      display, state,
      ripButton(fitCoordinate(state, b.x0), fitCoordinate(state, b.y0), fitCoordinate(state, b.x1),
                fitCoordinate(state, b.y1), kNoHotKey, flags, icon, label, ""));
}

}  // namespace

int headerTextHeight(const Settings& settings) {
  int size = std::clamp<int>(settings.RIP_HEADFONTSIZE, 1, kRipSizes);
  int font = std::clamp<int>(settings.RIP_HEADERFONT, 0, kRipFonts - 1);
  // Sizes count from 1 and fonts from 0, hence the one subtraction; size 0 is raised to 1 first
  // and so reads the first row.
  const FontMetric& m = fontMetrics[static_cast<size_t>(size - 1)][static_cast<size_t>(font)];
  return m.first + m.second;
}

const RipColorGroup& ripColorsFor(const Settings& settings, uint16_t headerType) {
  // The result refers into `settings` and must not outlive it.
  return settings.ripColorGroups[headerType < kColorGroups ? headerType : size_t{Group::N}];
}

std::string optionButtonStyle(const RipColorGroup& g, uint16_t underlineColor) {
  return ripButtonStyle({.orientation = 2,
                         .flags = kOptionStyleFlags,
                         .bevelSize = 2,
                         .labelColor = g.BUTTONTEXT,
                         .brightColor = g.BUTTONINVSHADOW,
                         .darkColor = g.BUTTONSHADOW,
                         .surfaceColor = g.BUTTONCOL,
                         .flags2 = 2,
                         .underlineColor = underlineColor,
                         .cornerColor = 7});
}

int64_t headerBottom(const Settings& settings, uint16_t headerType, int64_t contentHeight) {
  // Must come before layoutFor, whose default case would give an unknown type the boxes of type 4.
  if (headerType >= kColorGroups) return 0;
  HeaderLayout layout = layoutFor(headerType, contentHeight, headerTextHeight(settings), "");
  // For type 4 the panel passes the frame once T exceeds 40: Y = 60 and T = 50 give 270 against
  // 260.
  return std::max(layout.frame.y1, layout.panel.y1);
}

std::string headerClosingStyle(const Settings& settings) {
  return optionButtonStyle(settings.ripColorGroups[Group::N], kUnderlineColor);
}

// Leaves its own font and colour in force, and the next command on the line follows a text.
void writeCredit(std::string& display, RipDrawState& state, uint16_t y) {
  writeCommand(display, state, ripFontStyle(2, 0, 2));
  writeCommand(display, state, ripColor(0));
  writeCommand(display, state, ripTextXY(40, y, "Vornkel Design"));
}

void drawHeader(std::string& display, RipDrawState& state, const Settings& settings,
                uint16_t headerType, const std::string& levelCode, int64_t contentHeight,
                uint8_t headerColor, const std::string& title) {
  display += levelCode;
  // The level code is not a command; a flag left set would cost the frame button its leading '!'.
  state.afterText = false;
  if (headerType < kColorGroups) {
    const RipColorGroup& g = ripColorsFor(settings, headerType);
    HeaderLayout layout = layoutFor(headerType, contentHeight, headerTextHeight(settings), title);

    writeButton(display, state, layout.frame, 0, "", "");
    writeUnlessRepeated(display, state, state.lastStyle,
                        ripButtonStyle({.orientation = 2,
                                        .flags = kMenuStyleFlags,
                                        .bevelSize = 2,
                                        .labelColor = 15,
                                        .labelBackColor = g.INVSHADOW,
                                        .brightColor = g.NORMALSHADOW,
                                        .darkColor = g.INVSHADOW,
                                        .surfaceColor = g.BACKGROUND,
                                        .underlineColor = 15,
                                        .cornerColor = g.NORMALSHADOW}));
    writeButton(display, state, layout.panel, 1, "", "");
    // Written after the panel, which would otherwise be painted over it where the two overlap.
    writeCredit(display, state, fitCoordinate(state, layout.creditY));
    writeUnlessRepeated(display, state, state.lastStyle,
                        ripButtonStyle({.orientation = 2,
                                        .flags = kMenuStyleFlags,
                                        .bevelSize = 2,
                                        .labelColor = g.HEADERTEXT,
                                        .labelBackColor = g.INVSHADOW,
                                        .brightColor = g.NORMALSHADOW,
                                        .darkColor = g.INVSHADOW,
                                        .surfaceColor = headerColor,
                                        .cornerColor = g.NORMALSHADOW}));
    // Replaces the credit's font before the titles. The settings go out as they stand; the limits
    // in headerTextHeight affect T alone.
    writeCommand(display, state,
                 ripFontStyle(settings.RIP_HEADERFONT, 0, settings.RIP_HEADFONTSIZE));
    for (int i = 0; i < layout.titleCount; ++i)
      writeButton(display, state, layout.titles[i].box, 1, layout.titles[i].icon,
                  layout.titles[i].label);
    if (layout.textWindowBottom)
      writeCommand(display, state, ripTextWindow(0, 0, 80, layout.textWindowBottom, 2, 0));
  }

  // Every header ends in the option style of group N, whatever the menu's type.
  std::string closing = headerClosingStyle(settings);
  // Written even when it equals the last style, so every level's line sets it for itself.
  writeCommand(display, state, closing);
  // writeCommand is not given lastStyle, so it is recorded here; otherwise the next header could
  // skip a style that the closing one has replaced.
  state.lastStyle = closing;
  endLine(display, state);
}

}  // namespace plexbar
