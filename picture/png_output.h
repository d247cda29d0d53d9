#pragma once
#include <cstdint>
#include <string>

#include "reader/screen.h"

namespace plexbar {

// The screen drawn in the IBM PC 80x25 CP437 font, nine pixels to a column
// as on a VGA (720 by 400), as PNG bytes. Blinking shows steady. False, with
// the cause in `err`, when the picture library fails.
bool screenPng(const Screen& screen, std::string* png, std::string* err);

// `width` by `height` pixels, 0xRRGGBB in the low bytes (the high byte is
// ignored), each row `stride` pixels after the one above, as PNG bytes that
// decode to exactly these pixels. A picture of at most 256 colours (a RIP
// screen has 16) is written with a palette, its rows unfiltered and quickly
// compressed: a tenth of the time of a truecolour PNG with filters chosen
// row by row, for a smaller file. False, with the cause in `err`, when
// compressing fails.
bool pixelsPng(const uint32_t* pixels, int width, int height, int stride, std::string* png,
               std::string* err);

}  // namespace plexbar
