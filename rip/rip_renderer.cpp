#include "rip/rip_renderer.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "config/levels.h"
#include "rip/draw_state.h"
#include "rip/icon_list.h"
#include "rip/rip_commands.h"
#include "rip/rip_header.h"
#include "rip/rip_layout.h"
#include "text/display_codes.h"
#include "text/display_writer.h"

namespace plexbar {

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
    display += ripButtonStyle({.orientation = 2,
                               .flags = kMenuStyleFlags,
                               .bevelSize = 2,
                               .labelColor = 15,
                               .brightColor = g.MENUNORMALSHADOW,
                               .darkColor = g.MENUINVSHADOW,
                               .surfaceColor = g.MENUFORE,
                               .cornerColor = 7});
  }
  // Ended for every type: the first header line must begin with its level
  // test, or every caller receives TWIT's test inside the colour command.
  display += kLineEnd;
}

// What an option's button is drawn with wherever it stands: its style and
// where its texts lie in ButtonCodes::texts.
struct OptionFace {
  const std::string* style = nullptr;  // nullptr: not made yet
  size_t textsAt = 0;
  size_t textsSize = 0;
};

// The commands the option buttons of a run are drawn with, each made once:
// the renderer compares them with what is in force before each button.
struct ButtonCodes {
  const IconList& icons;
  std::string plainStyle;
  std::string style101;
  std::string iconStyle;
  std::string font;
  std::vector<OptionFace> faces;  // by slot
  std::string texts;              // every option's texts, one after the other

  const OptionFace& faceOf(int slot, const MenuOption& option) {
    OptionFace& face = faces[static_cast<size_t>(slot)];
    if (face.style) return face;
    std::string icon = icons.loaded ? iconNameFor(icons, option.command) : "";
    face.style = !icon.empty()                   ? &iconStyle
                 : option.command == kCommand101 ? &style101
                                                 : &plainStyle;
    const unsigned char hotKey = static_cast<unsigned char>(option.text[0]);
    face.textsAt = texts.size();
    appendRipButtonTexts(texts, icon, option.text, ripKeyCommand(hotKey));
    face.textsSize = texts.size() - face.textsAt;
    return face;
  }
  std::string_view textsOf(const OptionFace& face) const {
    return std::string_view(texts).substr(face.textsAt, face.textsSize);
  }
};

ButtonCodes buttonCodesFor(const Settings& settings, const RipColorGroup& g, const IconList& icons,
                           int count) {
  return {icons,
          optionButtonStyle(g, kUnderlineColor),
          optionButtonStyle(g, kUnderlineColor101),
          ripButtonStyle({.orientation = 6,
                          .flags = kIconStyleFlags,
                          .labelColor = 1,
                          .brightColor = 15,
                          .darkColor = 8,
                          .surfaceColor = 7,
                          .flags2 = 2,
                          .underlineColor = 13,
                          .cornerColor = 7}),
          ripFontStyle(settings.RIP_BUTTONFONT, 0, settings.RIP_BUTTFONTSIZE),
          std::vector<OptionFace>(static_cast<size_t>(count) + 1),
          ""};
}

// Which of the codes' commands the state's records hold, nullptr for
// another: the same one needs no comparing.
struct InForce {
  const std::string* style = nullptr;
  const std::string* font = nullptr;
};

void drawOptionButton(DisplayWriter& display, RipDrawState& state, ButtonCodes& codes,
                      InForce& inForce, int slot, const MenuOption& option,
                      const ButtonPlace& place) {
  const OptionFace& face = codes.faceOf(slot, option);
  if (face.style != inForce.style) {
    writeUnlessRepeated(display, state, state.lastStyle, *face.style);
    inForce.style = face.style;
  }
  if (inForce.font != &codes.font) {
    writeUnlessRepeated(display, state, state.lastFont, codes.font);
    inForce.font = &codes.font;
  }
  const unsigned char hotKey = static_cast<unsigned char>(option.text[0]);
  const RipButtonHead head =
      ripButtonHead(fitCoordinate(state, place.x0), fitCoordinate(state, place.y0),
                    fitCoordinate(state, place.x1), fitCoordinate(state, place.y1), hotKey, 0);
  const std::string_view texts = codes.textsOf(face);
  writeCommand(display, state, std::string_view(head.bytes, sizeof head.bytes),
               texts.substr(0, ripButtonTextsKept(head, texts)));
  endLine(display, state);
}

// The options SYSOP sees, with their command numbers.
std::string sysopListing(const CompiledMenu& menu, int count) {
  std::string listing;
  // A line is a command of at most five digits, a blank and the text.
  listing.reserve(static_cast<size_t>(count) * (7 + kOptionTextLength));
  for (int slot = 1; slot <= count; ++slot) {
    const MenuOption& option = menu.option(slot);
    if (!visibleAt(option, Level::SYSOP)) continue;
    if (!listing.empty()) listing += '\n';
    listing += std::to_string(option.command);
    listing += ' ';
    listing += option.text;
  }
  return listing;
}

void writeHeaders(std::string& display, RipDrawState& state, const Settings& settings,
                  const CompiledMenu& menu, const std::vector<LevelLayout>& levels) {
  const uint8_t headerColor = ripColorsFor(settings, menu.headerType).HEADERCOLOR;
  // The header line drawn last. One for the same height, begun in the same
  // state, is the same line but for its level test's letter; every header
  // leaves the state it found after the first.
  LevelBlock block;
  int64_t lastHeight = -1;
  size_t lastTestSize = 0;
  std::string lastEntryStyle;
  for (const LevelLayout& l : levels) {
    const std::string levelTest = levelTestCode(l.level, "");
    const size_t testSize = levelTest.size();
    const bool lettered = testSize == kLevelTestSize;
    if (l.contentHeight == lastHeight && testSize == lastTestSize && (lettered || testSize == 0) &&
        state.lastStyle == lastEntryStyle) {
      repeatBlock(display, block, lettered ? levelTest.back() : '\0');
      continue;
    }
    lastHeight = l.contentHeight;
    lastTestSize = testSize;
    lastEntryStyle = state.lastStyle;
    block = {0, display.size(), 0, {}};
    if (lettered) block.letters.push_back(kLevelTestSize - 1);
    drawHeader(display, state, settings, menu.headerType, levelTest, l.contentHeight, headerColor,
               menu.title);
    block.size = display.size() - block.start;
  }
}

void writeButtons(std::string& display, RipDrawState& state, const Settings& settings,
                  const IconList& icons, const CompiledMenu& menu, int count,
                  const std::vector<LevelLayout>& levels) {
  ButtonCodes codes =
      buttonCodesFor(settings, ripColorsFor(settings, menu.headerType), icons, count);
  // Room for the usual options' texts (a label, its key, an icon's name) in
  // one allocation.
  codes.texts.reserve(static_cast<size_t>(count) * 48);
  const std::string closingStyle = headerClosingStyle(settings);
  DisplayWriter out(display);
  // The lines of the level drawn last. A level whose callers see the same
  // options has the same layout and gets the same lines, and the state
  // they leave is the one they found.
  LevelBlock block;
  size_t lastTestSize = 0;
  const std::array<int, kLevelSlots> visibleAtLevel = visibleCounts(menu, count);
  for (const LevelLayout& l : levels) {
    const std::string levelTest = levelTestCode(l.level, "");
    const int visible = visibleAtLevel[levelSlot(l.level)];
    if (visible == block.visible && levelTest.size() == lastTestSize) {
      out.repeat(block, levelTest.empty() ? '\0' : levelTest.back());
      continue;
    }
    block = {visible, out.size(), 0, {}};
    // A level test a line at most: one for each option seen.
    block.letters.reserve(static_cast<size_t>(visible));
    lastTestSize = levelTest.size();
    // A caller receives only their own level's lines: the style in force when
    // its buttons begin is the one its header line closed with.
    state.lastStyle = closingStyle;
    state.lastFont.clear();
    InForce inForce;
    // An option without a command writes only its level code, and the next
    // item follows on its line; a level that ends so still ends the line.
    bool lineOpen = false;
    auto place = l.buttons.begin();
    for (int slot = 1; slot <= count; ++slot) {
      const MenuOption& option = menu.option(slot);
      if (!visibleAt(option, l.level)) continue;
      if (levelTest.size() == kLevelTestSize)
        block.letters.push_back(out.size() - block.start + kLevelTestSize - 1);
      out += levelTest;
      lineOpen = true;
      if (place == l.buttons.end() || place->slot != slot) continue;
      drawOptionButton(out, state, codes, inForce, slot, option, *place++);
      lineOpen = false;
    }
    if (lineOpen) endLine(out, state);
    block.size = out.size() - block.start;
  }
}

}  // namespace

RipOutcome renderRipMenus(const IconList& icons, CompiledMenu& menu, const Settings& settings,
                          std::string& display, std::optional<size_t> ripJumpDigits) {
  const int count = std::min<int>(menu.optionCount, kMaxOptions);
  RipOutcome outcome;
  outcome.sysopListing = sysopListing(menu, count);

  if (ripJumpDigits)
    patchJumpDigits(display, *ripJumpDigits, static_cast<uint32_t>(display.size()));
  writePrologue(display, menu.headerType, ripColorsFor(settings, menu.headerType));

  markIconOptions(icons, menu);
  outcome.levels = layoutRipMenus(menu, settings);
  RipDrawState state;
  writeHeaders(display, state, settings, menu, outcome.levels);
  writeButtons(display, state, settings, icons, menu, count, outcome.levels);

  display += kRipEndOfScene + kLineEnd;
  outcome.coordinatesLimited = state.coordinatesLimited;
  return outcome;
}

}  // namespace plexbar
