#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reader/screen.h"

namespace plexbar {

// AVATAR/0 lead-in bytes.
constexpr uint8_t kAvatarCommand = 0x16;
constexpr uint8_t kAvatarRepeat = 0x19;

// The length of the AVATAR code that starts at `at` (a 0x16 or 0x19 byte),
// parameters included; 0 when the bytes end inside it.
size_t avatarCodeLength(std::string_view bytes, size_t at);

// The attribute of a set-attribute code's parameter bytes: one raw byte, or
// 0x10 and the attribute plus 0x80.
uint8_t attributeFromCode(std::string_view parameter);

// What the host puts in place of its time field (0x06 0x14): eight columns.
inline const std::string kTimePlaceholder = "[ TIME ]";

// Something on the way that the screen cannot show as it stands.
struct ScreenNote {
  uint32_t offset;  // in the display file
  std::string text;
};

// Draws the bytes a caller's terminal receives onto the screen. `from` gives
// each byte's offset in the display file, for the notes; it may be empty.
std::vector<ScreenNote> drawReceived(Screen& screen, std::string_view bytes,
                                     const std::vector<uint32_t>& from);

}  // namespace plexbar
