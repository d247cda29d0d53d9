/*
 * Decodes the bytes of a stroke font into glyphs indexed by character. readChrFont follows the
 * offsets from the description to the header, then to the tables and the strokes, checking each
 * against the size of the data before reading there.
 */
#include "picture/chr_font.h"

#include <cstdint>

namespace plexbar {

namespace {

constexpr size_t kHeaderBytes = 16;  // the font header, from its '+'

// Does not check bounds; callers make sure that at + 1 is inside. The casts to uint8_t keep bytes
// from 0x80 up from being sign-extended.
unsigned word(std::string_view b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<unsigned>(static_cast<uint8_t>(b[at + 1])) << 8;
}

int signedByte(std::string_view b, size_t at) { return static_cast<int8_t>(b[at]); }

// Seven bits of a stroke byte as a signed number.
int coordinate(uint8_t byte) { return (byte & 0x40) ? (byte & 0x3F) - 64 : (byte & 0x3F); }

bool refuse(const std::string& why, std::string* err) {
  *err = why;
  return false;
}

}  // namespace

// After a refusal *font may hold the name and some glyphs already read.
bool readChrFont(std::string_view b, ChrFont* font, std::string* err) {
  *font = ChrFont{};
  if (b.substr(0, 4) != std::string_view("PK\x08\x08", 4))
    return refuse("not a BGI stroke font: it does not start with \"PK\\b\\b\"", err);
  const size_t end = b.find('\x1A');
  // Seven bytes must be there: the 0x1A, two of header offset and four of name.
  if (end == std::string_view::npos || end + 7 > b.size())
    return refuse("the description has no end (0x1A) before the end of the file", err);
  const size_t header = word(b, end + 1);
  font->name = std::string(b.substr(end + 3, 4));
  if (header + kHeaderBytes > b.size() || b[header] != '+')
    return refuse("no font header ('+') at byte " + std::to_string(header), err);
  const unsigned count = word(b, header + 1);
  const unsigned first = static_cast<uint8_t>(b[header + 4]);
  // Counted from the header: with two glyphs, 16 + 4 + 2 gives 22.
  const size_t strokes = header + word(b, header + 5);
  font->top = signedByte(b, header + 8);
  font->descender = signedByte(b, header + 10);
  const size_t offsets = header + kHeaderBytes, widths = offsets + 2 * size_t{count};
  // Keeps first + i below 256, the size of the glyph array.
  if (first + count > 256)
    return refuse(std::to_string(count) + " glyphs from character " + std::to_string(first) +
                      " run past character 255",
                  err);
  // The widths follow the offsets, so this one bound covers both tables.
  if (widths + count > b.size() || strokes > b.size())
    return refuse("the file ends inside the table of its " + std::to_string(count) + " glyphs",
                  err);
  for (unsigned i = 0; i < count; ++i) {
    ChrGlyph& glyph = font->glyphs[first + i];
    glyph.present = true;
    glyph.width = static_cast<uint8_t>(b[widths + i]);
    for (size_t at = strokes + word(b, offsets + 2 * size_t{i});; at += 2) {
      if (at + 2 > b.size())
        return refuse("the strokes of character " + std::to_string(first + i) +
                          " run past the end of the file",
                      err);
      const auto x = static_cast<uint8_t>(b[at]), y = static_cast<uint8_t>(b[at + 1]);
      const bool opX = x & 0x80, opY = y & 0x80;
      // Tested before the fill mark, which also has the top bit of x clear.
      if (!opX && !opY) break;
      if (!opX) continue;  // a fill mark
      // coordinate ignores the opcode bit: 0xFE has bit 0x40 set, so it gives 62 - 64 = -2.
      glyph.strokes.push_back({opY, coordinate(x), coordinate(y)});
    }
  }
  return true;
}

}  // namespace plexbar
