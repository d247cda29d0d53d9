#pragma once
#include <cstdint>
#include <string>

namespace plexbar {

// Menu texts are code page 437 bytes; JSON strings are UTF-8. Bytes below
// 0x80 stand for themselves and 0x80-0xFF for their code page 437
// characters, so every byte string has exactly one UTF-8 form and back.

std::string utf8FromCp437(const std::string& bytes);

// False when the text holds a character that code page 437 lacks; *missing
// is then its code point. The text must be valid UTF-8.
bool cp437FromUtf8(const std::string& text, std::string* bytes, uint32_t* missing);

}  // namespace plexbar
