#include "picture/rip_picture.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/run_error.h"

namespace plexbar {
namespace {

constexpr uint32_t kEgaPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                      0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                      0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

void setColour(cairo_t* cr, int colour) {
  uint32_t rgb = kEgaPalette[colour & 0x0F];
  cairo_set_source_rgb(cr, (rgb >> 16 & 0xFF) / 255.0, (rgb >> 8 & 0xFF) / 255.0,
                       (rgb & 0xFF) / 255.0);
}

void paintFill(cairo_t* cr, const RipShape& f) {
  setColour(cr, f.colour);
  cairo_rectangle(cr, f.box.x0, f.box.y0, f.box.x1 - f.box.x0 + 1, f.box.y1 - f.box.y0 + 1);
  cairo_fill(cr);
}

// The pixels the terminal lights for a text.
void paintText(cairo_t* cr, const RipShape& t) {
  for (const auto& [x, y] : ripTextPixels(t.style, t.box.x0, t.box.y0, t.text))
    cairo_rectangle(cr, x, y, 1, 1);
  setColour(cr, t.colour);
  cairo_fill(cr);
}

void paintImage(cairo_t* cr, const RipShape& image) {
  const IconImage& icon = *image.image;
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, icon.width, icon.height);
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < icon.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < icon.width; ++x)
      row[x] = kEgaPalette[(icon.at(x, y) ^ (image.inverted ? 0x0F : 0)) & 0x0F];
  }
  cairo_surface_mark_dirty(surface);
  cairo_set_source_surface(cr, surface, image.box.x0, image.box.y0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr, image.box.x0, image.box.y0, icon.width, icon.height);
  cairo_fill(cr);
  cairo_surface_destroy(surface);
}

// Every pixel of the box turned into its complementary EGA colour, as an XOR
// of the colour index with 15 does. A vector surface has no pixels to read:
// there the difference from white stands in, the complement of every colour
// but brown and light blue.
void paintInvert(cairo_t* cr, const RipShape& invert) {
  const RipBox& b = invert.box;
  cairo_surface_t* target = cairo_get_target(cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) {
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
    setColour(cr, 15);
    cairo_rectangle(cr, b.x0, b.y0, b.x1 - b.x0 + 1, b.y1 - b.y0 + 1);
    cairo_fill(cr);
    cairo_restore(cr);
    return;
  }
  cairo_surface_flush(target);
  unsigned char* data = cairo_image_surface_get_data(target);
  const int stride = cairo_image_surface_get_stride(target);
  const int x0 = std::max(b.x0, 0), y0 = std::max(b.y0, 0);
  const int x1 = std::min(b.x1, cairo_image_surface_get_width(target) - 1);
  const int y1 = std::min(b.y1, cairo_image_surface_get_height(target) - 1);
  for (int y = y0; y <= y1; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = x0; x <= x1; ++x) {
      const uint32_t rgb = row[x] & 0xFFFFFF;
      for (int c = 0; c < 16; ++c)
        if (kEgaPalette[c] == rgb) {
          row[x] = kEgaPalette[c ^ 0x0F];
          break;
        }
    }
  }
  if (x0 <= x1 && y0 <= y1)
    cairo_surface_mark_dirty_rectangle(target, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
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
      case RipShape::Invert: paintInvert(cr, shape); break;
    }
  }
}

cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

bool drawingFailed(cairo_status_t status, std::string* err) {
  *err = std::string("drawing the RIP screen failed: ") + cairo_status_to_string(status);
  return false;
}

// Paints onto a surface, finishes it and reports what went wrong; the surface
// is destroyed on failure.
bool paintOnto(cairo_surface_t* surface, const RipScene& scene, std::string* err) {
  cairo_t* cr = cairo_create(surface);
  paint(cr, scene);
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  if (status == CAIRO_STATUS_SUCCESS) return true;
  cairo_surface_destroy(surface);
  return drawingFailed(status, err);
}

}  // namespace

bool ripPng(const RipScene& scene, std::string* png, std::string* err) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, kRipScreenWidth, kRipScreenHeight);
  if (!paintOnto(surface, scene, err)) return false;
  png->clear();
  cairo_status_t status = cairo_surface_write_to_png_stream(surface, append, png);
  cairo_surface_destroy(surface);
  return status == CAIRO_STATUS_SUCCESS || drawingFailed(status, err);
}

bool ripSvg(const RipScene& scene, std::string* svg, std::string* err) {
  svg->clear();
  cairo_surface_t* surface =
      cairo_svg_surface_create_for_stream(append, svg, kRipScreenWidth, kRipScreenHeight);
  cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
  if (!paintOnto(surface, scene, err)) return false;
  cairo_surface_finish(surface);
  cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) return drawingFailed(status, err);
  // Browsers smooth the edges of shapes unless told not to.
  size_t root = svg->find("<svg ");
  if (root != std::string::npos) svg->insert(root + 5, "shape-rendering=\"crispEdges\" ");
  return true;
}

}  // namespace plexbar
