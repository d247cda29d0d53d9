#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plexbar {

// A RIPscrip icon (.ICN): the image layout of the BGI's getimage, 16 colours.
struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // EGA colour numbers, row by row
  int at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// Decodes an icon file: width - 1 and height - 1 as 16-bit little-endian
// numbers, then per row four bit planes of (width + 7) / 8 bytes each, the
// plane of colour bit 3 first, the leftmost pixel in the top bit; bytes after
// the last row are no part of it. nullopt for a file that is no valid icon:
// one too short for the rows its sizes call for, or sizes beyond the 640 by
// 350 screen. The original terminal draws nothing for a file of no more than
// the sizes, black where a file ends early, and lines across the screen for
// sizes beyond it (a text file read as an icon).
std::optional<IconImage> decodeIcon(const std::string& bytes);

// The file a RIP button's icon name asks the terminal for: upper case,
// ".ICN" added when the name has no extension. "" for no name.
std::string iconFileName(const std::string& iconName);

}  // namespace plexbar
