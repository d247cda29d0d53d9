#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "config/attribute_code.h"
#include "config/group_letters.h"
#include "config/levels.h"

namespace plexbar {

// The colour groups, numbered by the compiled menu's header type.
// Scoped names for the group numbers 0 to 4.
namespace Group {
enum : int { N = 0, M = 1, F = 2, C = 3, CH = 4 };
}  // namespace Group

// Text colours of one group, each held as its complete set-attribute code.
struct ColorGroup {
  std::string OPTBACK = setAttributeCode(0x7E);
  std::string LBACK = setAttributeCode(0x70);
  std::string HEADER = setAttributeCode(0x7E);
  std::string HIGHSHADOW = setAttributeCode(0x7F);
  std::string LOWSHADOW = setAttributeCode(0x70);
  std::string BODY = setAttributeCode(0x70);
  std::string HIGHSHADOWFG = setAttributeCode(0x0F);
};

// RIP colour numbers of one group, as the RIP renderer writes them.
struct RipColorGroup {
  uint8_t BUTTONTEXT;
  uint8_t BUTTONSHADOW;
  uint8_t BUTTONINVSHADOW;
  uint8_t BUTTONCOL;
  uint8_t INVSHADOW;
  uint8_t NORMALSHADOW;
  uint8_t BACKGROUND;
  uint8_t MENUFORE;
  uint8_t MENUNORMALSHADOW;
  uint8_t MENUINVSHADOW;
  uint8_t HEADERTEXT;
  uint8_t HEADERCOLOR;
};

// The colours of a menu before the text renderer selects its group.
ColorGroup startColors();

// The driver's output switches, set by the configuration file.
struct OutputSwitches {
  bool DO_ANSI = true;
  bool DO_RIP = true;
};

struct Settings {
  std::array<ColorGroup, kColorGroups> colorGroups{};
  ColorGroup currentColors = startColors();
  std::array<uint8_t, kColorGroups> groupBackground{0x70, 0x70, 0x70, 0x70, 0x70};
  std::array<RipColorGroup, kColorGroups> ripColorGroups{{
      {7, 1, 11, 9, 4, 14, 6, 9, 11, 1, 0, 12},
      {15, 5, 15, 13, 0, 10, 2, 13, 15, 5, 0, 10},
      {7, 1, 11, 9, 4, 14, 6, 9, 11, 1, 0, 11},
      {7, 1, 11, 9, 4, 14, 6, 9, 11, 1, 0, 9},
      {7, 1, 11, 9, 4, 14, 6, 9, 11, 1, 0, 7},
  }};

  std::string DELIM1 = "\xB3";
  std::string DELIM2 = "\xC4";
  std::string CORNER1 = "\xBF";
  std::string CORNER2 = "\xDA";
  std::string CORNER3 = "\xD9";
  std::string CORNER4 = "\xC0";
  std::string symbol = "\xFE";
  std::string timeField = "\x06\x14";
  std::string RIPKEY = "R";

  uint8_t RIP_HEADERFONT = 8;
  uint8_t RIP_HEADFONTSIZE = 1;
  uint8_t RIP_BUTTONFONT = 2;
  uint8_t RIP_BUTTFONTSIZE = 4;
  uint16_t RIP_BUTTONSPERLINE = 4;
  uint16_t RIP_ICONSPERLINE = 8;

  // Per level, indexed by levelSlot(level).
  std::array<std::string, kLevelSlots> helpLevel = filled(kNovice);
  std::array<uint8_t, kLevelSlots> hasMenu = menusForAllButHidden();
  std::array<std::string, kLevelSlots> noMenuName{};

 private:
  static std::array<std::string, kLevelSlots> filled(const std::string& word) {
    std::array<std::string, kLevelSlots> a;
    a.fill(word);
    return a;
  }
  static std::array<uint8_t, kLevelSlots> menusForAllButHidden() {
    std::array<uint8_t, kLevelSlots> a;
    a.fill(1);
    a[levelSlot(Level::HIDDEN)] = 0;
    return a;
  }
};

// RIP font measurements: first and second number of a font at a size.
struct FontMetric {
  int16_t first;
  int16_t second;
};

constexpr int kRipFonts = 11;  // font numbers 0 to 10
constexpr int kRipSizes = 10;  // sizes 1 to 10

// The most option buttons a RIP row can hold: each gets 588 / n pixels,
// less a gap of 10, and must keep at least one.
constexpr uint16_t kMostButtonsPerLine = 53;

// Size-major: fontMetrics[size - 1][font].
extern const std::array<std::array<FontMetric, kRipFonts>, kRipSizes> fontMetrics;

}  // namespace plexbar
