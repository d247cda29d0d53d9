// A PNG read back as libpng (through cairo) reads it, for the tests of the
// pictures' writers.
#ifndef PLEXBAR_PICTURE_PNG_FOR_TESTS_H_
#define PLEXBAR_PICTURE_PNG_FOR_TESTS_H_

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace plexbar {

// The PNG's pixels, 0xRRGGBB, row by row; none when it cannot be read.
inline std::vector<uint32_t> decodedPng(const std::string& png, int* width, int* height) {
  struct Reader {
    const std::string& bytes;
    size_t at = 0;
  } reader{png};
  auto read = [](void* closure, unsigned char* data, unsigned int length) {
    auto* r = static_cast<Reader*>(closure);
    if (r->at + length > r->bytes.size()) return CAIRO_STATUS_READ_ERROR;
    memcpy(data, r->bytes.data() + r->at, length);
    r->at += length;
    return CAIRO_STATUS_SUCCESS;
  };
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(read, &reader);
  std::vector<uint32_t> pixels;
  *width = *height = 0;
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    *width = cairo_image_surface_get_width(s);
    *height = cairo_image_surface_get_height(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < *height; ++y)
      for (int x = 0; x < *width; ++x)
        pixels.push_back(reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFF);
  }
  cairo_surface_destroy(s);
  return pixels;
}

}  // namespace plexbar

#endif  // PLEXBAR_PICTURE_PNG_FOR_TESTS_H_
