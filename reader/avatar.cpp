/*
 * Plays received bytes onto a text screen: plain characters, control characters, AVATAR codes and
 * the host's own display codes. drawReceived takes one item at a time, asks avatarCodeLength how
 * long an AVATAR code is, and advances by that much. What cannot be shown becomes a note with its
 * offset, and drawing goes on unless the bytes end inside an AVATAR code.
 */
#include "reader/avatar.h"

#include <cstdio>

namespace plexbar {

namespace {

std::string hexByte(uint8_t b) {
  char s[4];
  snprintf(s, sizeof s, "%02X", b);
  return s;
}

}  // namespace

// Returns 0 when the bytes end inside the code: 16 01 10 has three bytes left but needs four. The
// caller must pass an index inside bytes.
size_t avatarCodeLength(std::string_view bytes, size_t at) {
  size_t left = bytes.size() - at;
  if (static_cast<uint8_t>(bytes[at]) == kAvatarRepeat) return left >= 3 ? 3 : 0;
  if (left < 2) return 0;
  size_t length = 2;
  switch (bytes[at + 1]) {
    case 0x01:  // set attribute: one byte, or 0x10 and one byte
      if (left < 3) return 0;
      length = bytes[at + 2] == 0x10 ? 4 : 3;
      break;
    case 0x08:  // cursor to row and column
      length = 4;
      break;
  }
  return left >= length ? length : 0;
}

// The two-byte form carries its value with 0x80 added, so 10 87 gives 07. The parameter must not
// be empty.
uint8_t attributeFromCode(std::string_view parameter) {
  if (parameter.size() == 2 && parameter[0] == 0x10)
    return static_cast<uint8_t>(parameter[1] - 0x80);
  return static_cast<uint8_t>(parameter[0]);
}

std::vector<ScreenNote> drawReceived(Screen& screen, std::string_view bytes,
                                     const std::vector<uint32_t>& from) {
  std::vector<ScreenNote> notes;
  // An empty from means a note's offset is the index in bytes itself; otherwise from needs an
  // entry for every byte.
  auto note = [&](size_t i, const std::string& text) {
    notes.push_back({from.empty() ? static_cast<uint32_t>(i) : from[i], text});
  };
  size_t i = 0;
  while (i < bytes.size()) {
    uint8_t b = static_cast<uint8_t>(bytes[i]);
    if (b == kAvatarCommand || b == kAvatarRepeat) {
      size_t length = avatarCodeLength(bytes, i);
      if (length == 0) {
        note(i, "the bytes end inside an AVATAR code");
        break;
      }
      if (b == kAvatarRepeat) {
        for (int n = static_cast<uint8_t>(bytes[i + 2]); n > 0; --n)
          putCharacter(screen, static_cast<uint8_t>(bytes[i + 1]));
      } else {
        switch (bytes[i + 1]) {
          case 0x01: screen.attribute = attributeFromCode(bytes.substr(i + 2, length - 2)); break;
          case 0x02: screen.attribute |= 0x80; break;
          case 0x03: moveCursor(screen, -1, 0); break;
          case 0x04: moveCursor(screen, 1, 0); break;
          case 0x05: moveCursor(screen, 0, -1); break;
          case 0x06: moveCursor(screen, 0, 1); break;
          case 0x07: clearToEndOfLine(screen); break;
          case 0x08:
            // Moving from the corner makes the relative move absolute. The received row and column
            // count from one, so 8 and 39 move by 7 and 38.
            screen.row = 0;
            screen.column = 0;
            moveCursor(screen, static_cast<uint8_t>(bytes[i + 2]) - 1,
                       static_cast<uint8_t>(bytes[i + 3]) - 1);
            break;
          default:
            note(i, "unknown AVATAR code 16 " + hexByte(static_cast<uint8_t>(bytes[i + 1])) +
                        " ignored");
        }
      }
      i += length;
      continue;
    }
    // The host's own display codes: two bytes, three for the text codes.
    if (b == 0x06 && i + 1 < bytes.size()) {
      if (bytes[i + 1] == 0x14) {
        for (char c : kTimePlaceholder) putCharacter(screen, static_cast<uint8_t>(c));
      } else {
        note(i,
             "host display code 06 " + hexByte(static_cast<uint8_t>(bytes[i + 1])) + " not shown");
      }
      i += 2;
      continue;
    }
    if (b == 0x17 && i + 2 < bytes.size() && (bytes[i + 1] == 0x0D || bytes[i + 1] == 0x06)) {
      note(i, "host text code 17 " + hexByte(static_cast<uint8_t>(bytes[i + 1])) + " " +
                  hexByte(static_cast<uint8_t>(bytes[i + 2])) + " not shown");
      i += 3;
      continue;
    }
    // A host code cut off by the end of the bytes also arrives here and is drawn as a character.
    switch (b) {
      case 0x0D: screen.column = 0; break;
      case 0x0A: lineFeed(screen); break;
      case 0x08: moveCursor(screen, 0, -1); break;
      // Goes to the next multiple of 8: column 5 moves by 3, column 8 by a full 8.
      case 0x09: moveCursor(screen, 0, 8 - screen.column % 8); break;
      case 0x0C: clearScreen(screen); break;
      case 0x07: break;  // the bell
      default: putCharacter(screen, b);
    }
    ++i;
  }
  return notes;
}

}  // namespace plexbar
