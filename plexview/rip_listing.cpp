/*
 * Lists parsed RIP commands as readable lines, in stream order. ripListing keeps the latest button
 * style, font and drawing colour as ready-made text, because a button or text depends on commands
 * that came earlier. The helpers read a command's parameters by position, so the parser must have
 * filled in the full number for each known command. The names for fonts, orientations and flag
 * bits come from tables indexed by the values themselves.
 */
#include "plexview/rip_listing.h"

#include <cstdio>

#include "plexview/screen_text.h"
#include "reader/route_report.h"

namespace plexbar {

namespace {

// Indexed by font number. The range check in fontDescription ends at 10, the last entry here, and
// the two must change together.
const char* const kFontNames[] = {"default 8x8", "triplex",  "small",   "sans serif",
                                  "gothic",      "script",   "simplex", "triplex script",
                                  "complex",     "European", "bold"};
const char* const kOrientations[] = {"above", "left", "centre", "right", "beneath"};
// Indexed by bit number, so "bevel" at index 9 is the flag 512.
const char* const kStyleFlags[16] = {"clipboard",      "invertable",    "reset screen after click",
                                     "chisel",         "recessed",      "drop shadow",
                                     "auto-stamp",     "icon button",   "plain button",
                                     "bevel",          "mouse button",  "underline hot key",
                                     "hot icons",      "centred label", "radio group",
                                     "check box group"};

// Only 0 to 15 have a name; other numbers are printed alone, without calling colourName.
std::string colour(int n) {
  return std::to_string(n) + (n >= 0 && n < 16 ? " " + colourName(static_cast<uint8_t>(n)) : "");
}

std::string corners(const std::vector<int>& v) {
  return "(" + std::to_string(v[0]) + "," + std::to_string(v[1]) + ")-(" + std::to_string(v[2]) +
         "," + std::to_string(v[3]) + ")";
}

std::string quoted(const std::string& text) { return "\"" + printable(text) + "\""; }

// The character is added for codes 0x21 to 0x7E only, so 59 reads "59 ';'" while a blank or a
// control code stays a bare number.
std::string hotKey(int key) {
  std::string s = std::to_string(key);
  if (key > 0x20 && key < 0x7F) s += " '" + std::string(1, static_cast<char>(key)) + "'";
  return s;
}

std::string fontDescription(const std::vector<int>& v) {
  std::string name = v[0] >= 0 && v[0] <= 10 ? kFontNames[v[0]] : "unknown";
  return "font " + std::to_string(v[0]) + " (" + name + "), " +
         (v[1] == 0 ? "horizontal" : "vertical") + ", size " + std::to_string(v[2]);
}

// Reads up to index 13, so it needs at least fourteen numbers. Size, group and flags2 are left out
// when both numbers of their pair are zero.
std::string styleDescription(const std::vector<int>& v) {
  std::string orientation =
      v[2] >= 0 && v[2] <= 4 ? kOrientations[v[2]] : "orientation " + std::to_string(v[2]);
  std::string s = "flags " + std::to_string(v[3]) + " (" + buttonStyleFlags(v[3]) + "), bevel " +
                  std::to_string(v[4]) + ", label " + colour(v[5]) + " on " + colour(v[6]) + " (" +
                  orientation + "), bright " + colour(v[7]) + ", dark " + colour(v[8]) +
                  ", surface " + colour(v[9]) + ", underline " + colour(v[12]) + ", corners " +
                  colour(v[13]);
  if (v[0] || v[1]) s += ", size " + std::to_string(v[0]) + "x" + std::to_string(v[1]);
  if (v[10] || v[11]) s += ", group " + std::to_string(v[10]) + ", flags2 " + std::to_string(v[11]);
  return s;
}

// The style in numbers only, for the line under each button.
std::string styleNumbers(const std::vector<int>& v) {
  return "flags " + std::to_string(v[3]) + ", bevel " + std::to_string(v[4]) + ", label " +
         std::to_string(v[5]) + " on " + std::to_string(v[6]) + ", bright " + std::to_string(v[7]) +
         ", dark " + std::to_string(v[8]) + ", surface " + std::to_string(v[9]) + ", underline " +
         std::to_string(v[12]) + ", corners " + std::to_string(v[13]);
}

std::string fontNumbers(const std::vector<int>& v) {
  return "font " + std::to_string(v[0]) + " size " + std::to_string(v[2]) +
         (v[1] ? " vertical" : "");
}

std::string at(uint32_t offset) {
  // The widest result is 5 + 10 + 2 characters and the closing zero, 18 bytes in all, so a
  // ten-digit offset still fits.
  char s[24];
  snprintf(s, sizeof s, "byte %6u  ", offset);
  return s;
}

}  // namespace

// Tests bits 0 to 15 and ignores higher ones. 768 is 512 + 256, bits 9 and 8, and gives "plain
// button, bevel".
std::string buttonStyleFlags(int flags) {
  std::string names;
  for (int bit = 0; bit < 16; ++bit)
    if (flags & (1 << bit)) names += (names.empty() ? "" : ", ") + std::string(kStyleFlags[bit]);
  return names.empty() ? "none" : names;
}

std::vector<std::string> ripListing(const RipStream& stream) {
  std::vector<std::string> lines;
  // What is in force before the stream sets anything: no button style, font 0 at size 1, and
  // colour 15.
  std::string style = "none yet", font = "font 0 size 1", drawColour = colour(15);
  bool frameSeen = false;
  int buttons = 0;
  for (const RipCommand& c : stream.commands) {
    const std::vector<int>& v = c.numbers;
    std::string line = at(c.offset);
    std::string second;
    // Tested first, so that the branches below, which index the numbers by position, are reached
    // by known commands only.
    if (!c.known) {
      line += "unknown command |" + printable(c.name) + " " + quoted(c.text);
    } else if (c.name == "Y") {
      font = fontNumbers(v);
      line += "font style: " + fontDescription(v);
    } else if (c.name == "W") {
      line += "write mode " + std::to_string(v[0]) +
              (v[0] == 0   ? " (copy)"
               : v[0] == 1 ? " (xor)"
                           : "");
    } else if (c.name == "=") {
      line += "line style " + std::to_string(v[0]) + ", pattern " + std::to_string(v[1]) +
              ", thickness " + std::to_string(v[2]);
    } else if (c.name == "c") {
      drawColour = colour(v[0]);
      line += "colour " + drawColour;
    } else if (c.name == "@") {
      line += "text at (" + std::to_string(v[0]) + "," + std::to_string(v[1]) + ") in " +
              drawColour + ": " + quoted(c.text) + ", " + font;
    } else if (c.name == "w") {
      line += "text window " + corners(v) + ", wrap " + std::to_string(v[4]) + ", size " +
              std::to_string(v[5]);
    } else if (c.name == "*") {
      line += "reset windows";
      // After a reset the next empty button counts as the frame again. Style, font and colour
      // carry over.
      frameSeen = false;
    } else if (c.name == "#") {
      line += "end of scene";
    } else if (c.name == "1K") {
      line += "kill mouse fields";
    } else if (c.name == "1B") {
      style = styleNumbers(v);
      line += "button style: " + styleDescription(v);
    } else if (c.name == "1\x1B") {
      line += "query, mode " + std::to_string(v[0]) + ": " + quoted(c.text);
    } else if (c.name == "1U") {
      // The role is inferred from the texts. A host command makes an option or icon button, which
      // is counted; a button with no text at all is the frame the first time and a panel after
      // that; whatever is left is a header label.
      std::string role;
      if (!c.hostCommand.empty()) {
        role = c.icon.empty() ? "option button" : "icon button";
        ++buttons;
      } else if (c.label.empty() && c.icon.empty()) {
        role = frameSeen ? "panel" : "frame";
        frameSeen = true;
      } else {
        role = "header label";
      }
      line += role + " " + corners(v) + ", hot key " + hotKey(v[4]);
      if (!c.hostCommand.empty()) line += ", host command " + quoted(c.hostCommand);
      if (!c.label.empty()) line += ", label " + quoted(c.label);
      if (!c.icon.empty()) line += ", icon " + quoted(c.icon);
      if (v[5]) line += ", flags " + std::to_string(v[5]);
      // The fourteen blanks set this line one column further in than the text above it, which
      // follows the thirteen characters of at().
      second = std::string(14, ' ') + "style: " + style + "; " + font;
    }
    lines.push_back(line);
    if (!second.empty()) lines.push_back(second);
  }
  // The command count includes unknown commands, while the button count takes only those with a
  // host command.
  lines.push_back(std::to_string(buttons) + (buttons == 1 ? " option button" : " option buttons") +
                  ", " + std::to_string(stream.commands.size()) + " commands");
  return lines;
}

}  // namespace plexbar
