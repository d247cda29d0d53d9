#pragma once
// The compiled menu file, field by field: its one reader and its one writer.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "menu/compiled_menu.h"

namespace plexbar {

// Everything the host stores, including the bytes plexbar skips, so that a
// foreign file survives a read and a write unchanged. Texts are code page 437
// bytes.

constexpr size_t kMaxTextBytes = 255;

struct OptionDescription {
  uint16_t command = 0;
  int16_t level = 0;
  uint32_t keys = 0;
  bool hidden = false;
  // Flag bits other than bit 0, which nothing uses; kept as found.
  uint16_t extraFlags = 0;
  std::string unused = std::string(kMenuRecordUnusedBytes, '\0');
  std::string text;
  // Where the text starts; only with an explicit string area.
  std::optional<uint16_t> offset;
};

struct MenuDescription {
  uint16_t type = 0;
  std::string title;
  std::string unused = std::string(kMenuHeaderUnusedBytes, '\0');
  std::vector<OptionDescription> options;
  // The string area as stored, when it is not the one layOutStrings gives;
  // every option then has its offset.
  std::optional<std::string> stringArea;
};

// The string area plexmenu writes: an unused zero byte, the title at 1, then
// each option text in turn, an option repeating an earlier option's text
// pointing at that text. Fills in the offsets, one per option.
std::string layOutStrings(const MenuDescription& menu, std::vector<uint16_t>* offsets);

// The bytes of the menu file. The limits (255 options, 255-byte texts) are
// the caller's to check; with an explicit string area the offsets must be set.
std::string menuFileBytes(const MenuDescription& menu);

// The zero-terminated string at `at` of the string area: ended by the end of
// the area, empty when it starts beyond it.
std::string stringAt(const std::string& area, size_t at);

// Reads a menu file as stored: the string area and every option's offset are
// set. Refuses (false, *err) a file cut short inside its header or records,
// or listing more than 255 options.
bool readMenuFile(const std::string& bytes, MenuDescription* menu, std::string* err);

// Drops the explicit string area and the offsets of a menu just read when
// layOutStrings gives the very same area; otherwise keeps them. Describes in
// *notes, one line each, everything the writer would not write back by
// itself from the texts alone.
void noteForeignBytes(MenuDescription* menu, std::vector<std::string>* notes);

}  // namespace plexbar
