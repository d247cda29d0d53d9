#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "menu/compiled_menu.h"

// A compiled menu file as plexmenu sees it: everything the host stores,
// including the bytes plexbar skips, so that a foreign file survives a dump
// and a build unchanged. Texts are code page 437 bytes.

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
  // The string area as found, when it is not laid out the way plexmenu lays
  // it out; every option then has its offset.
  std::optional<std::string> stringArea;
};

// The string area plexmenu writes: an unused zero byte, the title at 1, then
// each option text in turn, an option repeating an earlier option's text
// pointing at that text. Fills in the offsets, one per option.
std::string layOutStrings(const MenuDescription& menu, std::vector<uint16_t>* offsets);

// The bytes of the menu file. The limits (255 options, 255-byte texts) are
// the caller's to check; with an explicit string area the offsets must be set.
std::string menuFileBytes(const MenuDescription& menu);

// The zero-terminated string at `at` the way plexbar reads it: ended by the
// end of the area, empty when it starts beyond it.
std::string stringAt(const std::string& area, size_t at);

// Reads a menu file. Refuses (false, *problem) a file cut short or listing
// more than 255 options. Everything a build would not write back the same way
// is kept in the description and described in *notes, one line each.
bool readMenuFile(const std::string& bytes, MenuDescription* menu, std::vector<std::string>* notes,
                  std::string* problem);
