/*
 * Builds the control codes of a display file as byte strings. A jump's offset has a fixed width of
 * five digits, so a jump can be written with a placeholder and patched later without moving the
 * bytes after it.
 */
#include "text/display_codes.h"

#include <cassert>
#include <cstdio>

#include "config/levels.h"

namespace plexbar {

std::string repeatCode(char character, int count) {
  return std::string{'\x19', character, static_cast<char>(count & 0xFF)};
}

std::string levelTestCode(int level, const std::string& text) {
  char letter = conditionLetter(level);
  if (!letter) return "";
  return std::string{'\x10', 'Q', letter} + text;
}

void writeLevelTest(std::string& file, int level, const std::string& text) {
  // Appends the same bytes as levelTestCode, without building a temporary string.
  const char letter = conditionLetter(level);
  if (!letter) return;
  const char code[3] = {'\x10', 'Q', letter};
  file.append(code, sizeof code);
  file += text;
}

std::string keyTestCode(const std::string& letters) {
  return std::string("\x17kI") + letters + " ";
}

std::string helpTestCode(char level) { return std::string{'\x17', 'H', level}; }

std::string jumpCode(uint32_t offset) {
  assert(offset <= kLargestJumpTarget);
  char digits[8];
  // The remainder keeps the text to five digits and a terminator, within the buffer; 987 is padded
  // to 00987.
  snprintf(digits, sizeof digits, "%05u", offset % 100000);
  return std::string("\x0FV") + digits;
}

std::string alternativeMenuCode(const std::string& name) { return std::string("\x0FS") + name; }

void patchJumpDigits(std::string& file, size_t at, uint32_t offset) {
  // A field past the end would make replace() append, growing the file.
  assert(at + kJumpDigits <= file.size());
  // Only the digits are taken from the new code, so the two bytes before `at` stay untouched.
  std::string code = jumpCode(offset);
  file.replace(at, kJumpDigits, code, kJumpDigitsAt, kJumpDigits);
}

}  // namespace plexbar
