/*
 * Makes PNG bytes in two separate ways. A text screen goes through the ansilove library as
 * character and attribute pairs, while a pixel picture is encoded here with zlib alone. For
 * pixels, paletteRows first tries to pack the rows as palette indexes; when there are too many
 * colours the rows are built again as truecolour, and both kinds then share the header,
 * compression and chunk writing. The pixel writer sets its output only on success, whereas the
 * screen writer empties it when drawing fails.
 */
#include "picture/png_output.h"

#include <ansilove.h>
#include <sys/mman.h>
#include <zlib.h>

#include <algorithm>
#include <vector>

#include "platform/run_error.h"

namespace plexbar {

bool screenPng(const Screen& screen, std::string* png, std::string* err) {
  // The binary format: a character and an attribute byte per cell.
  std::vector<uint8_t> cells;
  cells.reserve(screen.cells.size() * 2);
  for (const Cell& cell : screen.cells) {
    cells.push_back(cell.character);
    // Bit 7 is the blink flag: 0x9F goes in as 0x1F, white on blue without the blinking.
    cells.push_back(cell.attribute & 0x7F);
  }

  ansilove_ctx ctx;
  ansilove_options options;
  if (ansilove_init(&ctx, &options) != 0) {
    *err = "the picture library cannot start";
    return false;
  }
  // The library reads straight from the vector's memory, so cells has to stay alive and unchanged
  // until the drawing is done.
  ctx.buffer = cells.data();
  ctx.length = cells.size();
  options.columns = kScreenColumns;
  options.font = ANSILOVE_FONT_CP437;
  options.bits = 9;
  int status = ansilove_binary(&ctx, &options);
  png->clear();
  std::string problem;
  if (status == 0 && ctx.png.buffer)
    png->assign(reinterpret_cast<const char*>(ctx.png.buffer), static_cast<size_t>(ctx.png.length));
  else
    problem = ansilove_error(&ctx);
  // The cells are ours, not a mapped file: keep the library from unmapping them.
  ctx.buffer = static_cast<uint8_t*>(MAP_FAILED);
  ansilove_clean(&ctx);
  // An empty result stands for failure, whether the library returned an error or left no buffer.
  if (!png->empty()) return true;
  *err = "drawing the picture failed: " + problem;
  return false;
}

namespace {

void appendBigEndian(std::string* out, uint32_t n) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<char>(n >> shift & 0xFF));
}

void appendChunk(std::string* png, const char* type, const std::string& data) {
  appendBigEndian(png, static_cast<uint32_t>(data.size()));
  // Taken after the length is written, because a PNG chunk's checksum covers its type and data but
  // not its length.
  size_t start = png->size();
  png->append(type, 4);
  png->append(data);
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png->data() + start),
                    static_cast<uInt>(png->size() - start));
  appendBigEndian(png, static_cast<uint32_t>(crc));
}

// The rows as a palette's indexes of `depth` bits, each row after its filter
// byte (none); the palette in `colours`. False when there are more than 256.
bool paletteRows(const uint32_t* pixels, int width, int height, int stride,
                 std::vector<uint32_t>* colours, std::string* rows, int* depth) {
  std::vector<uint8_t> indexes(static_cast<size_t>(width) * height);
  uint32_t last = 0;
  uint8_t lastIndex = 0;
  bool any = false;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The high byte goes before colours are compared; otherwise equal colours with different
      // high bytes would take separate palette entries.
      uint32_t rgb = pixels[static_cast<ptrdiff_t>(y) * stride + x] & 0xFFFFFF;
      // The palette is searched only where the colour changes, which keeps runs cheap. `any`
      // forces the search for the first pixel, which may be black and so equal `last` from the
      // start.
      if (!any || rgb != last) {
        auto it = std::find(colours->begin(), colours->end(), rgb);
        if (it == colours->end()) {
          if (colours->size() == 256) return false;
          colours->push_back(rgb);
          it = colours->end() - 1;
        }
        last = rgb;
        lastIndex = static_cast<uint8_t>(it - colours->begin());
        any = true;
      }
      indexes[static_cast<size_t>(y) * width + x] = lastIndex;
    }
  *depth = colours->size() <= 2 ? 1 : colours->size() <= 4 ? 2 : colours->size() <= 16 ? 4 : 8;
  const int perByte = 8 / *depth;
  // Rounded up, as each row starts on a new byte: 13 pixels of 1 bit take 2 bytes.
  const size_t rowBytes = (static_cast<size_t>(width) + perByte - 1) / perByte;
  rows->assign((rowBytes + 1) * height, '\0');
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint8_t*>(rows->data()) + (rowBytes + 1) * y + 1;
    const uint8_t* from = indexes.data() + static_cast<size_t>(y) * width;
    // The leftmost pixel takes the highest bits. At depth 4, two pixels share a byte with shifts 4
    // and 0; at depth 2, four pixels have shifts 6, 4, 2 and 0.
    for (int x = 0; x < width; ++x)
      row[x / perByte] |= static_cast<uint8_t>(from[x] << ((8 - *depth) - (x % perByte) * *depth));
  }
  return true;
}

}  // namespace

bool pixelsPng(const uint32_t* pixels, int width, int height, int stride, std::string* out,
               std::string* err) {
  std::vector<uint32_t> colours;
  std::string rows;
  // Stays 8, the bits of a truecolour sample, when paletteRows gives up, since it sets the depth
  // only once all colours fit.
  int depth = 8;
  bool palette = paletteRows(pixels, width, height, stride, &colours, &rows, &depth);
  if (!palette) {
    rows.assign((static_cast<size_t>(width) * 3 + 1) * height, '\0');
    char* at = rows.data();
    for (int y = 0; y < height; ++y) {
      ++at;  // filter: none
      for (int x = 0; x < width; ++x) {
        uint32_t rgb = pixels[static_cast<ptrdiff_t>(y) * stride + x];
        *at++ = static_cast<char>(rgb >> 16 & 0xFF);
        *at++ = static_cast<char>(rgb >> 8 & 0xFF);
        *at++ = static_cast<char>(rgb & 0xFF);
      }
    }
  }
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  appendBigEndian(&header, static_cast<uint32_t>(width));
  appendBigEndian(&header, static_cast<uint32_t>(height));
  header += static_cast<char>(depth);
  header += static_cast<char>(palette ? 3 : 2);  // indexed or truecolour
  header += std::string(3, '\0');                // deflate, adaptive filters, no interlace
  appendChunk(&png, "IHDR", header);
  if (palette) {
    std::string entries;
    for (uint32_t rgb : colours) {
      entries += static_cast<char>(rgb >> 16 & 0xFF);
      entries += static_cast<char>(rgb >> 8 & 0xFF);
      entries += static_cast<char>(rgb & 0xFF);
    }
    // Entries stand in the order the indexes were given out, and PNG wants them ahead of the image
    // data.
    appendChunk(&png, "PLTE", entries);
  }
  // The bound covers the worst case, so the buffer cannot be too small; compress2 then puts the
  // real length in `size`.
  uLongf size = compressBound(static_cast<uLong>(rows.size()));
  std::string compressed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &size,
                reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()),
                Z_BEST_SPEED) != Z_OK) {
    *err = "compressing the picture failed";
    return false;
  }
  compressed.resize(size);
  appendChunk(&png, "IDAT", compressed);
  appendChunk(&png, "IEND", "");
  *out = std::move(png);
  return true;
}

}  // namespace plexbar
