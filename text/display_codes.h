#pragma once
#include <cstdint>
#include <string>

namespace plexbar {

// The display file's byte vocabulary: AVATAR screen codes and the host's own
// codes. Builders return byte strings; the caller appends them.

inline const std::string kLineEnd = "\r\n";
inline const std::string kCursorUp("\x16\x03", 2);
inline const std::string kCursorRight("\x16\x06", 2);
inline const std::string kClearToEndOfLine("\x16\x07", 2);
inline const std::string kEndOfDisplay("\x0F\x51", 2);
inline const std::string kNCode("\x0F\x4E", 2);
inline const std::string kSectionStart("\x0B", 1);

// The credit every menu header shows, in the text sections and on the RIP
// screen.
inline constexpr char kCredit[] = "Vornkel Design";

// Fixed colours, in set-attribute form.
inline const std::string kShadowColor("\x16\x01\x10\x88", 4);
inline const std::string kBlack("\x16\x01\x10\x80", 4);
inline const std::string kInputColor("\x16\x01\x10\x8F", 4);
// Attribute 0, then eight blanks by repeat.
inline const std::string kLeftMargin("\x16\x01\x10\x80\x19\x20\x08", 7);

// 0x19, the character, the count modulo 256 (a count of 0 is still written).
std::string repeatCode(char character, int count);

// Appends repeatCode to the display file (a string or a DisplayWriter).
template <typename Out>
void appendRepeat(Out& file, char character, int count) {
  const char code[3] = {'\x19', character, static_cast<char>(count & 0xFF)};
  file.append(code, sizeof code);
}

// The level test (0x10 'Q' letter) followed by `text`; nothing at all, not
// even the text, for a level without a condition letter.
std::string levelTestCode(int level, const std::string& text);
// A level test's size; its letter is the last byte.
constexpr size_t kLevelTestSize = 3;

// Appends levelTestCode to the display file.
void writeLevelTest(std::string& file, int level, const std::string& text);

// 0x17 'k' 'I', the letters, one blank.
std::string keyTestCode(const std::string& letters);

// 0x17 'H' and 'R' or 'E'.
std::string helpTestCode(char level);

// The jump 0x0F 'V' with its five digits; offsets above 99999 do not fit.
std::string jumpCode(uint32_t offset);
constexpr uint32_t kLargestJumpTarget = 99999;
constexpr size_t kJumpDigits = 5;
// The digits follow the two bytes 0x0F 'V'.
constexpr size_t kJumpDigitsAt = 2;

// 0x0F 'S' then the text of the alternative menu.
std::string alternativeMenuCode(const std::string& name);

// Overwrites the five jump digits at `at` with `offset`; the caller has
// made sure it fits.
void patchJumpDigits(std::string& file, size_t at, uint32_t offset);

}  // namespace plexbar
