/*
 * Both functions work on a copy and replace byte for byte, so the length never changes; they
 * differ only in their treatment of bytes from 0x80 up.
 */
#include "platform/upper_case.h"

namespace plexbar {

std::string plainUpper(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
  return out;
}

std::string codePageUpper(const std::string& s) {
  std::string out = s;
  for (char& c : out) {
    // Where char is signed, 0x81 is negative and would match no case without the cast.
    switch (static_cast<unsigned char>(c)) {
      case 0x81: c = '\x9A'; break;
      case 0x82: c = '\x90'; break;
      case 0x84: c = '\x8E'; break;
      case 0x86: c = '\x8F'; break;
      case 0x87: c = '\x80'; break;
      case 0x91: c = '\x92'; break;
      case 0x94: c = '\x99'; break;
      case 0xA4: c = '\xA5'; break;
      case 0xE1: c = 'S'; break;
      default:
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
    }
  }
  return out;
}

}  // namespace plexbar
