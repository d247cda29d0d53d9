#pragma once
#include <cstdint>
#include <string>

namespace plexbar {

// Byte strings are code page 437; terminals and JSON want UTF-8. Bytes
// below 0x80 stand for themselves, control codes included, and 0x80-0xFF for
// their code page 437 characters, so every byte string has exactly one UTF-8
// form and back. The table is our own: loading the system's conversion
// module cost every run more than writing the display file.

std::string cp437ToUtf8(const std::string& bytes);

// False when the text holds a character that code page 437 lacks; *missing
// is then its code point. The text must be valid UTF-8.
bool cp437FromUtf8(const std::string& text, std::string* bytes, uint32_t* missing);

}  // namespace plexbar
