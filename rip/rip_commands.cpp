#include "rip/rip_commands.h"

namespace {

constexpr size_t kMaxCommand = 255;

char digitCharacter(uint16_t value) { return static_cast<char>(48 + (value & 0xFF)); }

// Cuts to 255 bytes without leaving the first half of an escape pair at the
// end, where it would escape the line end instead.
std::string cut(std::string command) {
  if (command.size() <= kMaxCommand) return command;
  command.resize(kMaxCommand);
  // Only escapes put backslashes into a command; walk them in pairs.
  size_t i = 0;
  while (i < command.size()) {
    if (command[i] == '\\' && i + 1 == command.size()) {
      command.pop_back();
      break;
    }
    i += command[i] == '\\' ? 2 : 1;
  }
  return command;
}

}  // namespace

std::string megaNum(uint16_t value, int width) {
  static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  uint32_t largest = 1;
  for (int i = 0; i < width && largest <= 0xFFFF; ++i) largest *= 36;
  uint32_t v = value;
  if (v >= largest) v = largest - 1;
  std::string digits(static_cast<size_t>(width), '0');
  for (int i = width - 1; i >= 0 && v > 0; --i) {
    digits[static_cast<size_t>(i)] = kDigits[v % 36];
    v /= 36;
  }
  return digits;
}

std::string escapeRipText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\\' || c == '|' || c == '!') out += '\\';
    out += c;
  }
  return out;
}

std::string ripButton(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1, uint16_t hotKey, uint16_t flags,
                      const std::string& icon, const std::string& label, const std::string& hostCommand) {
  return cut("!|1U" + megaNum(x0, 2) + megaNum(y0, 2) + megaNum(x1, 2) + megaNum(y1, 2) + megaNum(hotKey & 0xFF, 2) +
             digitCharacter(flags) + "0" + escapeRipText(icon) + "<>" + escapeRipText(label) + "<>" +
             escapeRipText(hostCommand));
}

std::string ripButtonStyle(uint16_t width, uint16_t height, uint16_t orientation, uint16_t flags, uint16_t bevelSize,
                           uint16_t labelColor, uint16_t labelBackColor, uint16_t brightColor, uint16_t darkColor,
                           uint16_t surfaceColor, uint16_t groupNumber, uint16_t flags2, uint16_t underlineColor,
                           uint16_t cornerColor) {
  std::string s = "!|1B" + megaNum(width, 2) + megaNum(height, 2) + megaNum(orientation, 2) + megaNum(flags, 4);
  for (uint16_t v : {bevelSize, labelColor, labelBackColor, brightColor, darkColor, surfaceColor, groupNumber, flags2,
                     underlineColor, cornerColor})
    s += megaNum(v, 2);
  return cut(s + megaNum(0, 6));
}

std::string ripTextWindow(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1, uint16_t wrap, uint16_t size) {
  return "!|w" + megaNum(x0, 2) + megaNum(y0, 2) + megaNum(x1, 2) + megaNum(y1, 2) + digitCharacter(wrap) +
         digitCharacter(size);
}

std::string ripWriteMode(uint16_t mode) { return "!|W" + megaNum(mode, 2); }

std::string ripLineStyle(uint16_t style, uint16_t pattern, uint16_t thickness) {
  return "!|=" + megaNum(style, 2) + megaNum(pattern, 4) + megaNum(thickness, 2);
}

std::string ripFontStyle(uint16_t font, uint16_t direction, uint16_t size) {
  return "!|Y" + megaNum(font, 2) + megaNum(direction, 2) + megaNum(size, 2) + "00";
}

std::string ripColor(uint16_t color) { return "!|c" + megaNum(color, 2); }

std::string ripTextXY(uint16_t x, uint16_t y, const std::string& text) {
  return cut("!|@" + megaNum(x, 2) + megaNum(y, 2) + escapeRipText(text));
}
