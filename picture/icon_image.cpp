/*
 * Unpacks an icon's four bit planes into one colour number per pixel, and derives the file name an
 * icon is looked up by.
 */
#include "picture/icon_image.h"

#include "platform/upper_case.h"
#include "rip/rip_screen.h"

namespace plexbar {

std::optional<IconImage> decodeIcon(const std::string& bytes) {
  if (bytes.size() < 4) return std::nullopt;
  auto byteAt = [&](size_t i) -> unsigned { return static_cast<uint8_t>(bytes[i]); };
  IconImage image;
  image.width = static_cast<int>(byteAt(0) | byteAt(1) << 8) + 1;
  image.height = static_cast<int>(byteAt(2) | byteAt(3) << 8) + 1;
  // Checked before the pixels are allocated: the 16-bit sizes could ask for as much as 65536 by
  // 65536.
  if (image.width > kRipScreenWidth || image.height > kRipScreenHeight) return std::nullopt;
  const size_t rowBytes = static_cast<size_t>(image.width + 7) / 8;
  // A 9 by 2 icon has 2 bytes to a plane row and needs 4 + 2 * 4 * 2 = 20 bytes.
  if (bytes.size() < 4 + static_cast<size_t>(image.height) * 4 * rowBytes) return std::nullopt;
  image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    size_t row = 4 + static_cast<size_t>(y) * rowBytes * 4;
    for (int x = 0; x < image.width; ++x) {
      size_t at = row + static_cast<size_t>(x) / 8;
      unsigned bit = 7u - static_cast<unsigned>(x) % 8u;
      int colour = 0;
      // Plane 0 supplies bit 3, so a pixel set in planes 0 and 3 alone becomes 8 + 1 = 9.
      for (unsigned plane = 0; plane < 4; ++plane)
        colour |= static_cast<int>((byteAt(at + plane * rowBytes) >> bit) & 1u) << (3 - plane);
      image.pixels[static_cast<size_t>(y * image.width + x)] = static_cast<uint8_t>(colour);
    }
  }
  return image;
}

std::string iconFileName(const std::string& iconName) {
  std::string name = plainUpper(iconName);
  if (!name.empty() && name.find('.') == std::string::npos) name += ".ICN";
  return name;
}

}  // namespace plexbar
