#pragma once
// Helpers for the text tests: bytes written as hexadecimal, and the screen
// columns a display line takes.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "menu/compiled_menu.h"

namespace plexbar {

// "0B 16 01" -> the three bytes.
inline std::string fromHex(const std::string& hex) {
  std::string bytes;
  std::istringstream in(hex);
  std::string pair;
  while (in >> pair) bytes += static_cast<char>(std::stoi(pair, nullptr, 16));
  return bytes;
}

// The bytes as hexadecimal, a line break after each CR LF, so that a failed
// comparison shows the rows that differ.
inline std::string hexOf(const std::string& bytes) {
  std::string out;
  char buf[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    snprintf(buf, sizeof buf, "%02X", static_cast<unsigned char>(bytes[i]));
    if (!out.empty() && out.back() != '\n') out += ' ';
    out += buf;
    if (bytes[i] == '\n' && i > 0 && bytes[i - 1] == '\r' && i + 1 < bytes.size()) out += '\n';
  }
  return out;
}

// The lines of a display buffer, each without its CR LF.
inline std::vector<std::string> linesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

// The columns a line of a text section fills on the caller's screen: codes
// take none, a repeat its count, the host's time code eight.
inline int screenColumns(const std::string& line) {
  int columns = 0;
  for (size_t i = 0; i < line.size();) {
    unsigned char b = static_cast<unsigned char>(line[i]);
    if (b == 0x0B) {
      i += 1;
    } else if (b == 0x16 && i + 1 < line.size() && line[i + 1] == 0x01) {
      i += line[i + 2] == 0x10 ? 4 : 3;
    } else if (b == 0x16) {
      i += 2;
    } else if (b == 0x19) {
      columns += static_cast<unsigned char>(line[i + 2]);
      i += 3;
    } else if (b == 0x10 && line[i + 1] == 'Q') {
      i += 3;
    } else if (b == 0x17 && line[i + 1] == 'k') {
      i = line.find(' ', i) + 1;
    } else if (b == 0x06) {
      columns += 8;
      i += 2;
    } else {
      columns += 1;
      i += 1;
    }
  }
  return columns;
}

// An option padded to 18 characters, as the menu loader leaves it.
inline MenuOption optionOf(const std::string& text, int minPriv, uint16_t command = 0,
                           uint32_t keys = 0) {
  MenuOption option;
  option.text = text + std::string(18 - text.size(), ' ');
  option.minPriv = static_cast<int16_t>(minPriv);
  option.command = command;
  option.keys = keys;
  return option;
}

inline void addOption(CompiledMenu& menu, const MenuOption& option) {
  menu.options[menu.optionCount++] = option;
}

}  // namespace plexbar
