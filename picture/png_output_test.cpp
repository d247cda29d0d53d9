#include "picture/png_output.h"

#include <gtest/gtest.h>

#include <vector>

#include "picture/png_for_tests.h"

namespace plexbar {
namespace {

// Every number of colours the writer treats apart (1, 2 and 4 bits of a
// palette, 8 bits, truecolour), at widths that end a row inside a byte, rows
// apart wider than the picture, and a high byte it must ignore: the PNG reads
// back to exactly the pixels given.
TEST(PixelsPng, ReadsBackToTheSamePixels) {
  struct Case {
    int colours, width, height, stride;
  };
  const Case cases[] = {
      {1, 5, 3, 5},     {2, 13, 7, 16},   {3, 9, 4, 9},     {16, 640, 350, 640},  {16, 7, 5, 11},
      {200, 31, 9, 32}, {256, 64, 4, 64}, {257, 64, 5, 64}, {5000, 101, 99, 103},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> pixels(static_cast<size_t>(c.stride) * c.height, 0xDEADBEEF);
    std::vector<uint32_t> expected;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        // Runs of one colour, as a RIP screen has, and every colour used.
        int i = y * c.width + x;
        uint32_t rgb = static_cast<uint32_t>((i / 3 + y) % c.colours) * 0x010307u & 0xFFFFFF;
        if (c.colours == 5000) rgb = static_cast<uint32_t>(i) * 2654435761u & 0xFFFFFF;
        pixels[static_cast<size_t>(y) * c.stride + x] = 0xAB000000u | rgb;
        expected.push_back(rgb);
      }
    std::string png, err;
    ASSERT_TRUE(pixelsPng(pixels.data(), c.width, c.height, c.stride, &png, &err)) << err;
    int width = 0, height = 0;
    std::vector<uint32_t> got = decodedPng(png, &width, &height);
    EXPECT_EQ(width, c.width) << c.colours;
    EXPECT_EQ(height, c.height) << c.colours;
    EXPECT_TRUE(got == expected) << c.colours << " colours, " << c.width << " wide";
  }
}

// A RIP screen's 16 colours go as 4-bit palette indexes: the bytes, not only
// the pixels, say so (IHDR's depth and colour type).
TEST(PixelsPng, SixteenColoursTakeAFourBitPalette) {
  std::vector<uint32_t> pixels(640 * 350);
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<uint32_t>(i / 700 % 16) * 0x111111u;
  std::string png, err;
  ASSERT_TRUE(pixelsPng(pixels.data(), 640, 350, 640, &png, &err)) << err;
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(png[24], 4);  // bits a pixel
  EXPECT_EQ(png[25], 3);  // indexed colour
  EXPECT_EQ(png.substr(37, 4), "PLTE");
  EXPECT_EQ(static_cast<unsigned char>(png[36]), 48);  // 16 entries of 3 bytes
}

}  // namespace
}  // namespace plexbar
