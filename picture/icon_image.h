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
// plane of colour bit 3 first, the leftmost pixel in the top bit. A file cut
// short reads as zeros beyond its end, as the terminal reads it. nullopt for
// what the terminal refuses as an icon: a size of 1 pixel or more than the
// 640 by 350 screen, or a file too short to hold the size.
std::optional<IconImage> decodeIcon(const std::string& bytes);

// The file a RIP button's icon name asks the terminal for: upper case,
// ".ICN" added when the name has no extension. "" for no name.
std::string iconFileName(const std::string& iconName);

}  // namespace plexbar
