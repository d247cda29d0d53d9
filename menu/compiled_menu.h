#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace plexbar {

constexpr int kMaxOptions = 255;
constexpr size_t kOptionTextLength = 18;
// The widest title the display file shows: it keeps the title field at 55
// columns.
constexpr size_t kMaxTitleField = 50;

// The compiled menu file's layout: a header, then one record per option,
// then the string area.
constexpr size_t kMenuHeaderBytes = 16;
constexpr size_t kMenuRecordBytes = 26;
constexpr size_t kMenuHeaderUnusedBytes = 12;
constexpr size_t kMenuRecordUnusedBytes = 14;
// No byte past this can change a menu: the records of 255 options, the
// furthest string a 16-bit text offset can reach, and the 255 bytes of a
// string kept from there.
constexpr size_t kMaxMenuFileBytes =
    kMenuHeaderBytes + kMenuRecordBytes * kMaxOptions + 0xFFFF + 255;

struct MenuOption {
  uint16_t command = 0;
  int16_t minPriv = 0;
  uint32_t keys = 0;
  uint16_t flags = 0;
  uint16_t textOffset = 0;
  bool hasIcon = false;
  // Empty (not shown) or exactly 18 characters.
  std::string text;
};

struct CompiledMenu {
  uint16_t headerType = 0;
  uint16_t optionCount = 0;
  // One blank followed by the menu's title.
  std::string title;
  // Slot i of the file (from 1) is options[i - 1].
  std::array<MenuOption, 256> options;

  MenuOption& option(int slot) { return options[static_cast<size_t>(slot - 1)]; }
  const MenuOption& option(int slot) const { return options[static_cast<size_t>(slot - 1)]; }
};

// Whether both renderers show the option to callers of `level`.
inline bool visibleAt(const MenuOption& option, int level) {
  return !option.text.empty() && option.minPriv <= level;
}

}  // namespace plexbar
