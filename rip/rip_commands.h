#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace plexbar {

// RIPscrip commands as byte strings. Every builder is pure and returns one
// whole command, cut to 255 bytes; callers decide on order and line ends.

// The base-36 form of `value` in exactly `width` digits (0-9, A-Z). A value
// too large for the width is written as the largest the width holds ("ZZ"
// at width 2): a field never grows into the next one.
std::string megaNum(uint16_t value, int width);

// The largest value a 2-digit field holds.
constexpr uint16_t kLargestTwoDigit = 36 * 36 - 1;

// A text parameter as RIPscrip reads it: backslash, bar and exclamation mark
// get a backslash in front, so that a text cannot end the command early or
// continue it onto the next line.
std::string escapeRipText(const std::string& text);

// RIP_BUTTON. Texts are passed as they stand and escaped here; the hot key's
// number is the character code itself.
std::string ripButton(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1, uint16_t hotKey,
                      uint16_t flags, const std::string& icon, const std::string& label,
                      const std::string& hostCommand);

// RIP_BUTTON in two parts, for a renderer that draws an option's button at
// many places: its texts as the command ends in them (icon, label and host
// command, escaped, each pair parted by "<>"), made once (appended to `out`,
// which may hold those of other options), and the whole command written into
// `out` in place of what it held.
void appendRipButtonTexts(std::string& out, const std::string& icon, const std::string& label,
                          const std::string& hostCommand);
std::string ripButtonTexts(const std::string& icon, const std::string& label,
                           const std::string& hostCommand);
void ripButtonInto(std::string& out, uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1,
                   uint16_t hotKey, uint16_t flags, std::string_view texts);
// The same command as its fixed head ("!|1U", the coordinates, the hot key,
// the flags and a reserved digit) and the part of the texts that follows it
// within the cut, for a renderer that writes the two where they go.
struct RipButtonHead {
  char bytes[16];
};
RipButtonHead ripButtonHead(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1, uint16_t hotKey,
                            uint16_t flags);
size_t ripButtonTextsKept(const RipButtonHead& head, std::string_view texts);

// The host command of a button that sends `key`. A terminal reads ` and ^ as
// the first half of a control-character pair; written twice, each sends
// itself.
std::string ripKeyCommand(unsigned char key);

// The fields of RIP_BUTTON_STYLE in the order the command writes them;
// call sites name them: ripButtonStyle({.orientation = 2, .flags = ...}).
struct RipButtonStyle {
  uint16_t width = 0;
  uint16_t height = 0;
  uint16_t orientation = 0;
  uint16_t flags = 0;
  uint16_t bevelSize = 0;
  uint16_t labelColor = 0;
  uint16_t labelBackColor = 0;
  uint16_t brightColor = 0;
  uint16_t darkColor = 0;
  uint16_t surfaceColor = 0;
  uint16_t groupNumber = 0;
  uint16_t flags2 = 0;
  uint16_t underlineColor = 0;
  uint16_t cornerColor = 0;
};

// RIP_BUTTON_STYLE.
std::string ripButtonStyle(const RipButtonStyle& style);

// RIP_TEXT_WINDOW; wrap and size are single digit characters.
std::string ripTextWindow(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1, uint16_t wrap,
                          uint16_t size);

// RIP_WRITE_MODE.
std::string ripWriteMode(uint16_t mode);

// RIP_LINE_STYLE.
std::string ripLineStyle(uint16_t style, uint16_t pattern, uint16_t thickness);

// RIP_FONT_STYLE.
std::string ripFontStyle(uint16_t font, uint16_t direction, uint16_t size);

// RIP_COLOR.
std::string ripColor(uint16_t color);

// RIP_TEXT_XY; the text is escaped here.
std::string ripTextXY(uint16_t x, uint16_t y, const std::string& text);

// Whether the last parameter of a command as the builders write it ("!|1U...")
// is text: RIP_BUTTON, RIP_TEXT_XY, RIP_TEXT and RIP_QUERY.
bool ripCommandEndsInText(std::string_view command);

// RIP_BUTTON_STYLE flag sets. Menu: plain button (256) and bevel (512).
// Option: the same, invertable (2), reset screen after click (4), mouse
// button (1024) and underlined hot key (2048). Icon: the option set with icon
// button (128) in place of plain button.
constexpr uint16_t kMenuStyleFlags = 768;
constexpr uint16_t kOptionStyleFlags = 3846;
constexpr uint16_t kIconStyleFlags = 3718;

// RIP_QUERY asking the caller to press Enter.
inline const std::string kRipQueryText =
    std::string("!|1\x1B") + "0000((*Continue ? ::^m@_P_ress Enter to continue))";
inline const std::string kRipResetWindows = "!|*";
inline const std::string kRipKillMouseFields = "!|1K";
inline const std::string kRipEndOfScene = "!|#|#|#";

}  // namespace plexbar
