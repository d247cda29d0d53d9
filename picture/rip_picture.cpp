/*
 * Paints a RIP scene onto a 640 by 350 cairo image and writes its pixels out as PNG or SVG. Both
 * ripPng and ripSvg go through paintOnto, which draws the shapes in scene order over black, so a
 * later shape covers an earlier one. They then read the finished pixels directly: ripPng hands
 * them to the encoder, and ripSvg gathers equal runs into rectangles. Drawing without antialiasing
 * keeps each pixel to a palette colour, which keeps the SVG to a few paths.
 */
#include "picture/rip_picture.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <tuple>

#include "picture/png_output.h"
#include "platform/run_error.h"

namespace plexbar {
namespace {

// Indexed by colour number, each entry 0xRRGGBB. That is also how a CAIRO_FORMAT_RGB24 pixel is
// laid out, so paintImage can store entries as they are.
constexpr uint32_t kEgaPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                      0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                      0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

void setColour(cairo_t* cr, int colour) {
  // The mask keeps the index inside the table: 16 wraps round to 0.
  uint32_t rgb = kEgaPalette[colour & 0x0F];
  cairo_set_source_rgb(cr, (rgb >> 16 & 0xFF) / 255.0, (rgb >> 8 & 0xFF) / 255.0,
                       (rgb & 0xFF) / 255.0);
}

void paintFill(cairo_t* cr, const RipShape& f) {
  setColour(cr, f.colour);
  // The box's corners both belong to it, hence the + 1: from 28 to 168 is 141 pixels.
  cairo_rectangle(cr, f.box.x0, f.box.y0, f.box.x1 - f.box.x0 + 1, f.box.y1 - f.box.y0 + 1);
  cairo_fill(cr);
}

// The pixels the terminal lights for a text.
void paintText(cairo_t* cr, const RipShape& t) {
  // All the pixels go into one path that is filled once, after the loop.
  for (const auto& [x, y] : ripTextPixels(t.style, t.box.x0, t.box.y0, t.text))
    cairo_rectangle(cr, x, y, 1, 1);
  setColour(cr, t.colour);
  cairo_fill(cr);
}

// The shape's `image` must be set, as it is dereferenced without a test.
void paintImage(cairo_t* cr, const RipShape& image) {
  const IconImage& icon = *image.image;
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, icon.width, icon.height);
  // Cairo asks for a flush before its pixels are touched directly and for mark_dirty afterwards.
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < icon.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    // Inverting flips all four bits of the colour number: 13 becomes 2, and 15 becomes 0.
    for (int x = 0; x < icon.width; ++x)
      row[x] = kEgaPalette[(icon.at(x, y) ^ (image.inverted ? 0x0F : 0)) & 0x0F];
  }
  cairo_surface_mark_dirty(surface);
  cairo_set_source_surface(cr, surface, image.box.x0, image.box.y0);
  // Sets the filter of the current source, so it has to follow cairo_set_source_surface.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr, image.box.x0, image.box.y0, icon.width, icon.height);
  cairo_fill(cr);
  // Drops this function's reference; the context keeps its own for as long as the surface is its
  // source.
  cairo_surface_destroy(surface);
}

// A slant line by line, each cut to the screen.
void paintSlant(cairo_t* cr, const RipShape& shape) {
  const RipSlant& l = shape.slant;
  const int along = l.vertical ? kRipScreenHeight : kRipScreenWidth;
  for (int i = 0; i < l.lines; ++i) {
    const int at = l.at + i * l.step;
    const int from = std::max(l.from + i * l.grow0, 0);
    const int to = std::min(l.to + i * l.grow1, along - 1);
    // Cairo would still fill a rectangle of negative width, so a line with nothing left must be
    // skipped.
    if (to < from) continue;
    if (l.vertical)
      cairo_rectangle(cr, at, from, 1, to - from + 1);
    else
      cairo_rectangle(cr, from, at, to - from + 1, 1);
  }
  setColour(cr, shape.colour);
  cairo_fill(cr);
}

void paint(cairo_t* cr, const RipScene& scene) {
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  setColour(cr, 0);
  cairo_rectangle(cr, 0, 0, kRipScreenWidth, kRipScreenHeight);
  cairo_fill(cr);
  for (const RipShape& shape : scene.shapes) {
    switch (shape.kind) {
      case RipShape::Fill: paintFill(cr, shape); break;
      case RipShape::Text: paintText(cr, shape); break;
      case RipShape::Image: paintImage(cr, shape); break;
      case RipShape::Slant: paintSlant(cr, shape); break;
    }
  }
}

// Returns false in every case, so that a caller can return its result directly.
bool drawingFailed(cairo_status_t status, std::string* err) {
  *err = std::string("drawing the RIP screen failed: ") + cairo_status_to_string(status);
  return false;
}

// Paints onto a surface, finishes it and reports what went wrong; the surface
// is destroyed on failure.
bool paintOnto(cairo_surface_t* surface, const RipScene& scene, std::string* err) {
  cairo_t* cr = cairo_create(surface);
  paint(cr, scene);
  // An error sticks to the context, so this one test covers creating it and all the drawing. It
  // must be read before the context is destroyed.
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  // From here on the caller owns the surface and must destroy it.
  if (status == CAIRO_STATUS_SUCCESS) return true;
  cairo_surface_destroy(surface);
  return drawingFailed(status, err);
}

}  // namespace

bool ripPng(const RipScene& scene, std::string* png, std::string* err, int* rowsDrawn) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, kRipScreenWidth, kRipScreenHeight);
  if (!paintOnto(surface, scene, err)) return false;
  const auto* pixels = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
  // Cairo's stride is in bytes; the encoder and the row test below count in pixels of four bytes.
  const int stride = cairo_image_surface_get_stride(surface) / 4;
  if (rowsDrawn) {
    *rowsDrawn = kRipScreenHeight;
    // Leaves out the top byte, which has no meaning in RGB24. With row 156 the last one lit, the
    // count stops at 157; an all black screen gives 0.
    auto black = [&](int y) {
      const uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * stride;
      return std::all_of(row, row + kRipScreenWidth, [](uint32_t p) { return !(p & 0xFFFFFF); });
    };
    while (*rowsDrawn > 0 && black(*rowsDrawn - 1)) --*rowsDrawn;
  }
  // Written by our own encoder: cairo's took most of a screen's time.
  bool written = pixelsPng(pixels, kRipScreenWidth, kRipScreenHeight, stride, png, err);
  // Not before the encoder is done, since `pixels` points into the surface.
  cairo_surface_destroy(surface);
  return written;
}

// The screen is painted first and its pixels written as rectangles, one
// path per colour: the picture is the PNG's to the pixel, and its size is
// bounded by the screen's, however much was drawn over what.
bool ripSvg(const RipScene& scene, std::string* svg, std::string* err) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, kRipScreenWidth, kRipScreenHeight);
  if (!paintOnto(surface, scene, err)) return false;
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  auto pixel = [&](int x, int y) {
    return reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride)[x] &
           0xFFFFFF;
  };
  // Runs of a colour in a row, each continued down while the rows below
  // have the very same run.
  struct Run {
    // Both columns are included. Runs match just when both ends and the colour do, so a run one
    // pixel wider starts a new rectangle.
    int x0, x1;
    uint32_t rgb;
    bool operator<(const Run& o) const {
      return std::tie(x0, x1, rgb) < std::tie(o.x0, o.x1, o.rgb);
    }
  };
  std::map<uint32_t, std::string> paths;
  std::map<Run, int> open;  // the run, the row it started on
  // `bottom` is the row after the last. Columns 28 to 168 on rows 138 to 156 give "M28
  // 138h141v19h-141z".
  auto close = [&](const Run& run, int top, int bottom) {
    char rect[64];
    snprintf(rect, sizeof rect, "M%d %dh%dv%dh-%dz", run.x0, top, run.x1 - run.x0 + 1, bottom - top,
             run.x1 - run.x0 + 1);
    paths[run.rgb] += rect;
  };
  // Goes one round past the last row: no pixels are read then, `next` stays empty, and every run
  // still open is closed at the bottom edge.
  for (int y = 0; y <= kRipScreenHeight; ++y) {
    std::map<Run, int> next;
    for (int x = 0; y < kRipScreenHeight && x < kRipScreenWidth;) {
      const uint32_t rgb = pixel(x, y);
      int end = x;
      while (end + 1 < kRipScreenWidth && pixel(end + 1, y) == rgb) ++end;
      // Black needs no run, as the rectangle in the head already covers the screen with it.
      if (rgb != kEgaPalette[0]) {
        const Run run{x, end, rgb};
        auto it = open.find(run);
        // A run already open keeps the row it started on; a new one starts here.
        next.emplace(run, it == open.end() ? y : it->second);
      }
      x = end + 1;
    }
    for (const auto& [run, top] : open)
      if (!next.count(run)) close(run, top, y);
    open = std::move(next);
  }
  cairo_surface_destroy(surface);

  // The head takes 208 characters at this screen size; a longer one must still fit, or snprintf
  // cuts it short.
  char head[256];
  snprintf(head, sizeof head,
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%dpx\" height=\"%dpx\" "
           "viewBox=\"0 0 %d %d\" shape-rendering=\"crispEdges\">\n"
           "<rect width=\"%d\" height=\"%d\" fill=\"#%06X\"/>\n",
           kRipScreenWidth, kRipScreenHeight, kRipScreenWidth, kRipScreenHeight, kRipScreenWidth,
           kRipScreenHeight, kEgaPalette[0]);
  *svg = head;
  // The paths share no pixel, so their order does not change the picture; the map gives them by
  // rising colour value.
  for (const auto& [rgb, d] : paths) {
    char fill[32];
    snprintf(fill, sizeof fill, "<path fill=\"#%06X\" d=\"", rgb);
    *svg += fill + d + "\"/>\n";
  }
  *svg += "</svg>\n";
  return true;
}

}  // namespace plexbar
