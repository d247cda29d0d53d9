#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/file_system.h"

namespace plexbar {

// What the original RIPscrip terminal makes of an icon file (.ICN): its
// first four bytes give the width - 1 and the height - 1 as 16-bit
// little-endian numbers, then come four bit planes of (width + 7) / 8 bytes
// for each row. Tried on the terminal: a file of fewer than four bytes
// draws nothing; a size beyond the 640 by 350 screen draws lines across the
// screen; a file that ends before its rows do draws the missing rows black;
// a single pixel is an icon like any other.
enum class IconFileState {
  Valid,
  TooShort,  // fewer than four bytes
  TooLarge,  // the size given is beyond the screen
  CutShort,  // the rows end early
};

struct IconFileJudgement {
  IconFileState state = IconFileState::Valid;
  int width = 0, height = 0;  // as the first four bytes give them
  uint64_t length = 0;        // the file's bytes
  uint64_t needed = 0;        // the bytes its size needs
};

// Judges the file from its first bytes and its length.
IconFileJudgement judgeIconBytes(const std::string& start, uint64_t length);

// Reads the file at `path` (only as far as needed) and judges it; nullopt
// when it cannot be read.
std::optional<IconFileJudgement> judgeIconFile(FileSystem& fs, const std::string& path);

}  // namespace plexbar
