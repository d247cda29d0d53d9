/*
 * Builds RIPscrip commands as strings: "!|", the command's letters, fixed-width base-36 fields
 * and, for some, an escaped text. A button can be made whole by ripButton or in two pieces, a
 * fixed head and its texts, with ripButtonTextsKept applying the same length limit to the pieces.
 * ripCommandEndsInText tells whoever writes the commands out whether the next one on the line may
 * start with '!'. Nothing is kept between calls.
 */
#include "rip/rip_commands.h"

#include <array>
#include <cstring>
#include <string_view>

namespace plexbar {

namespace {

constexpr size_t kMaxCommand = 255;

// A one-character field: 48 is '0', so 0 to 9 give their digit. Larger values run on into the
// characters after '9' (10 gives ':'), and only the low byte counts.
char digitCharacter(uint16_t value) { return static_cast<char>(48 + (value & 0xFF)); }

// Cuts to 255 bytes without leaving the first half of an escape pair at the
// end, where it would escape the line end instead.
void cutInPlace(std::string& command) {
  if (command.size() <= kMaxCommand) return;
  command.resize(kMaxCommand);
  // Only escapes put backslashes into a command; walk them in pairs.
  size_t i = 0;
  // The walk must start at the front: a backslash in the last place may be the second half of a
  // pair, which stays, or the first half of one that was cut, which goes and leaves 254 bytes.
  while (i < command.size()) {
    if (command[i] == '\\' && i + 1 == command.size()) {
      command.pop_back();
      break;
    }
    i += command[i] == '\\' ? 2 : 1;
  }
}

std::string cut(std::string command) {
  cutInPlace(command);
  return command;
}

constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Every 2-digit field, which is most of them (coordinates, colours, sizes),
// from a table.
struct TwoDigitTable {
  // The pairs have no terminating zero, so they must be copied with a length of 2.
  char digits[kLargestTwoDigit + 1][2];
};

constexpr TwoDigitTable makeTwoDigitTable() {
  TwoDigitTable table{};
  for (int v = 0; v <= kLargestTwoDigit; ++v) {
    // 100 is 2 * 36 + 28, which gives "2S"; the last entry, 1295, is "ZZ".
    table.digits[v][0] = kDigits[v / 36];
    table.digits[v][1] = kDigits[v % 36];
  }
  return table;
}

constexpr TwoDigitTable kTwoDigits = makeTwoDigitTable();

// The builders run for every button of every level: they write their fields
// straight into one string rather than joining a temporary for each.
void appendMegaNum(std::string& out, uint16_t value, int width) {
  if (width == 2) {
    // A value too large for the field is written as "ZZ" rather than spilling into a third digit
    // and shifting the fields after it.
    out.append(kTwoDigits.digits[value < kLargestTwoDigit ? value : kLargestTwoDigit], 2);
    return;
  }
  uint32_t largest = 1;
  // The loop stops once the limit exceeds any 16-bit value, at 36^4 = 1679616, so a wide field
  // cannot overflow it.
  for (int i = 0; i < width && largest <= 0xFFFF; ++i) largest *= 36;
  uint32_t v = value;
  // In a 3-digit field 65535 is limited to 46655, "ZZZ".
  if (v >= largest) v = largest - 1;
  // A 16-bit value takes at most four digits; wider fields lead with zeros.
  if (width <= 0) return;
  if (width > 8) out.append(static_cast<size_t>(width - 8), '0');
  char digits[8] = {'0', '0', '0', '0', '0', '0', '0', '0'};
  const int n = width < 8 ? width : 8;
  // Digits are filled from the right; when the value runs out, the places to the left already hold
  // '0'.
  for (int i = n - 1; i >= 0 && v > 0; --i) {
    digits[i] = kDigits[v % 36];
    v /= 36;
  }
  out.append(digits, static_cast<size_t>(n));
}

// The bytes a text escapes, by byte: one look-up a byte.
constexpr std::array<bool, 256> kEscaped = [] {
  std::array<bool, 256> escaped{};
  for (unsigned char c : {'\\', '|', '!'}) escaped[c] = true;
  return escaped;
}();

// Most texts need no escape: they go in as one piece.
void appendEscaped(std::string& out, const std::string& text) {
  // `from` marks the first byte not yet copied. After a backslash it points at the escaped byte
  // itself, which goes out with the next piece: "A|B" is written as "A", "\" and "|B".
  size_t from = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!kEscaped[static_cast<unsigned char>(text[i])]) continue;
    out.append(text, from, i - from);
    out += '\\';
    from = i;
  }
  out.append(text, from);
}

}  // namespace

std::string megaNum(uint16_t value, int width) {
  std::string digits;
  appendMegaNum(digits, value, width);
  return digits;
}

std::string escapeRipText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  appendEscaped(out, text);
  return out;
}

void appendRipButtonTexts(std::string& out, const std::string& icon, const std::string& label,
                          const std::string& hostCommand) {
  appendEscaped(out, icon);
  out += "<>";
  appendEscaped(out, label);
  out += "<>";
  appendEscaped(out, hostCommand);
}

std::string ripButtonTexts(const std::string& icon, const std::string& label,
                           const std::string& hostCommand) {
  std::string texts;
  // The 4 is for the two "<>" separators; escapes may still make the string grow.
  texts.reserve(4 + icon.size() + label.size() + hostCommand.size());
  appendRipButtonTexts(texts, icon, label, hostCommand);
  return texts;
}

// The fields lie at fixed places: 4 bytes of name, five 2-digit fields, the flags digit and a '0',
// 16 bytes in all. The texts must follow directly.
RipButtonHead ripButtonHead(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1, uint16_t hotKey,
                            uint16_t flags) {
  RipButtonHead head;
  auto field = [&](size_t at, uint16_t v) {
    std::memcpy(head.bytes + at, kTwoDigits.digits[v < kLargestTwoDigit ? v : kLargestTwoDigit], 2);
  };
  std::memcpy(head.bytes, "!|1U", 4);
  field(4, x0);
  field(6, y0);
  field(8, x1);
  field(10, y1);
  // Only the low byte of the key is used, so the field is at most 255, "73".
  field(12, hotKey & 0xFF);
  head.bytes[14] = digitCharacter(flags);
  head.bytes[15] = '0';
  return head;
}

// Returns how many bytes of the texts may follow the head. With a 16-byte head that is 239 of a
// longer text, or 238 when the 239th would be the first half of an escape pair.
size_t ripButtonTextsKept(const RipButtonHead& head, std::string_view texts) {
  constexpr size_t headSize = sizeof head.bytes;
  if (headSize + texts.size() <= kMaxCommand) return texts.size();
  // The cut as cutInPlace makes it, on the head and the texts as one command.
  size_t i = 0;
  auto at = [&](size_t n) { return n < headSize ? head.bytes[n] : texts[n - headSize]; };
  while (i < kMaxCommand) {
    if (at(i) == '\\' && i + 1 == kMaxCommand) break;
    i += at(i) == '\\' ? 2 : 1;
  }
  const size_t end = i < kMaxCommand ? i : kMaxCommand;
  return end > headSize ? end - headSize : 0;
}

// Replaces what `out` held, unlike appendRipButtonTexts. `texts` must not be a view into `out`,
// which is overwritten before the texts are copied.
void ripButtonInto(std::string& out, uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1,
                   uint16_t hotKey, uint16_t flags, std::string_view texts) {
  const RipButtonHead head = ripButtonHead(x0, y0, x1, y1, hotKey, flags);
  out.assign(head.bytes, sizeof head.bytes);
  out.append(texts.data(), ripButtonTextsKept(head, texts));
}

std::string ripButton(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1, uint16_t hotKey,
                      uint16_t flags, const std::string& icon, const std::string& label,
                      const std::string& hostCommand) {
  std::string s;
  ripButtonInto(s, x0, y0, x1, y1, hotKey, flags, ripButtonTexts(icon, label, hostCommand));
  return s;
}

std::string ripKeyCommand(unsigned char key) {
  std::string command(1, static_cast<char>(key));
  if (key == '`' || key == '^') command += static_cast<char>(key);
  return command;
}

std::string ripButtonStyle(const RipButtonStyle& b) {
  std::string s;
  s.reserve(48);
  s += "!|1B";
  for (uint16_t v : {b.width, b.height, b.orientation}) appendMegaNum(s, v, 2);
  // The one 4-digit field here: flags can exceed the 1295 that two digits hold.
  appendMegaNum(s, b.flags, 4);
  for (uint16_t v : {b.bevelSize, b.labelColor, b.labelBackColor, b.brightColor, b.darkColor,
                     b.surfaceColor, b.groupNumber, b.flags2, b.underlineColor, b.cornerColor})
    appendMegaNum(s, v, 2);
  appendMegaNum(s, 0, 6);
  return cut(std::move(s));
}

// The last two fields are single characters: a window of 0, 0, 79, 42 with wrap 1 and size 0 gives
// "!|w0000271610".
std::string ripTextWindow(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1, uint16_t wrap,
                          uint16_t size) {
  return "!|w" + megaNum(x0, 2) + megaNum(y0, 2) + megaNum(x1, 2) + megaNum(y1, 2) +
         digitCharacter(wrap) + digitCharacter(size);
}

std::string ripWriteMode(uint16_t mode) { return "!|W" + megaNum(mode, 2); }

std::string ripLineStyle(uint16_t style, uint16_t pattern, uint16_t thickness) {
  // The pattern needs four digits to keep all 16 bits: 65535 is "1EKF".
  return "!|=" + megaNum(style, 2) + megaNum(pattern, 4) + megaNum(thickness, 2);
}

std::string ripFontStyle(uint16_t font, uint16_t direction, uint16_t size) {
  return "!|Y" + megaNum(font, 2) + megaNum(direction, 2) + megaNum(size, 2) + "00";
}

std::string ripColor(uint16_t color) { return "!|c" + megaNum(color, 2); }

// Looks at the command's name alone, with or without "!|" before it, so the head of a command
// written in two pieces is enough to decide.
bool ripCommandEndsInText(std::string_view command) {
  std::string_view name = command;
  if (name.starts_with("!|")) name.remove_prefix(2);
  if (name.empty()) return false;
  switch (name[0]) {
    case '@':
    case 'T': return true;
    case '1': return name.size() > 1 && (name[1] == 'U' || name[1] == '\x1B');
    default: return false;
  }
}

std::string ripTextXY(uint16_t x, uint16_t y, const std::string& text) {
  // Cutting after escaping keeps the limit on the bytes really written: 7 go to the name and
  // position, which leaves 248 for the escaped text.
  return cut("!|@" + megaNum(x, 2) + megaNum(y, 2) + escapeRipText(text));
}

}  // namespace plexbar
