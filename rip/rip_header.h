#pragma once
#include <cstdint>
#include <string>

#include "config/settings.h"
#include "rip/draw_state.h"

namespace plexbar {

// The height T that the header reserves for one line of header text: the sum
// of the two metrics of the header font at its size (out-of-table fonts and
// sizes take the nearest entry).
int headerTextHeight(const Settings& settings);

// The colours a menu's RIP screens use: its header type's group, or group N
// for a type outside 0 to 4.
const RipColorGroup& ripColorsFor(const Settings& settings, uint16_t headerType);

// The button style of a plain option in the group's colours.
std::string optionButtonStyle(const RipColorGroup& g, uint16_t underlineColor);
// The underline colour of hot keys; command 101 is underlined in its own.
constexpr uint16_t kUnderlineColor = 14;
constexpr uint16_t kUnderlineColor101 = 10;

// The option style in group N's colours that ends every header line: the
// style a caller's terminal has in force when their level's buttons begin.
std::string headerClosingStyle(const Settings& settings);

// The fixed credit text in its fixed font and colour, at (40, y); no line end.
void writeCredit(std::string& display, RipDrawState& state, uint16_t y);

// The lowest y of a header drawn for content height `contentHeight` (its
// frame or panel); 0 for a type outside 0 to 4, which draws none.
int64_t headerBottom(const Settings& settings, uint16_t headerType, int64_t contentHeight);

// Appends one level's header line, from its level code to the line end: for
// header types 0 to 4 the frame, panel, credit, title (host-code labels for
// types 1 and 2) and text window (types 3 and 4); for any type the closing
// button style in group N's colours. `contentHeight` is the height Y of the
// level's buttons and icons plus 40.
void drawHeader(std::string& display, RipDrawState& state, const Settings& settings,
                uint16_t headerType, const std::string& levelCode, int64_t contentHeight,
                uint8_t headerColor, const std::string& title);

}  // namespace plexbar
