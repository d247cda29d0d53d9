#include "picture/rip_text.h"

extern "C" {  // the library's header declares C functions without saying so
#include <hersheyfont.h>
}

#include <array>
#include <cmath>
#include <memory>

#include "config/settings.h"
#include "platform/run_error.h"

namespace plexbar {
namespace {

// The Hershey design nearest each stroked font, fonts 1 to 10: triplex,
// small, sans serif, gothic, script, simplex, triplex script, complex,
// European and bold.
constexpr const char* kHersheyNames[kRipFonts] = {"",       "rowmant", "rowmans", "futural", "gothiceng", "scripts",
                                                  "rowmans", "scriptc", "rowmand", "futuram", "timesrb"};

// The Hershey letters run narrower or wider than the terminal's own fonts;
// each font's are stretched across by the ratio of their average widths, so
// that a label takes about the room it takes on the terminal.
constexpr double kWidthRatio[kRipFonts] = {1, 0.91, 1.13, 0.96, 0.91, 0.84, 0.84, 1.15, 1.10, 0.83, 0.88};

// The terminal's fonts at size 4 leave a space of these pixels; labels are
// padded with spaces, so the Hershey fonts' own (16 units) would shift them.
constexpr double kSpaceAtSize4[kRipFonts] = {8, 16, 6, 16, 16, 21, 12, 16, 18, 29, 21};

// Hershey units from the top of a capital to the baseline, and below it to
// the bottom of a descender.
constexpr double kCapUnits = 21;
constexpr double kDropUnits = 7;

struct FontFree {
  void operator()(hershey_font* f) const { hershey_font_free(f); }
};

// Loaded on first use and kept; null when the font's file cannot be read.
hershey_font* hersheyFont(int font) {
  static std::array<std::unique_ptr<hershey_font, FontFree>, kRipFonts> loaded;
  auto& slot = loaded[static_cast<size_t>(font)];
  if (!slot) slot.reset(hershey_font_load(kHersheyNames[font]));
  return slot.get();
}

// The style's stroked font; null for font 0, a number beyond the fonts, or a
// font that cannot be read.
hershey_font* strokedFont(const RipTextStyle& style) {
  return style.font >= 1 && style.font < kRipFonts ? hersheyFont(style.font) : nullptr;
}

// The font metrics at a size; sizes the table lacks draw as size 4, the
// font's own size.
FontMetric metricOf(const RipTextStyle& style) {
  int size = style.size >= 1 && style.size <= kRipSizes ? style.size : 4;
  return fontMetrics[static_cast<size_t>(size - 1)][static_cast<size_t>(style.font)];
}

// Pixels per Hershey unit: the letters fill the metric's height.
double unitScale(const RipTextStyle& style) {
  FontMetric m = metricOf(style);
  return std::max(1, m.second - m.first) / (kCapUnits + kDropUnits);
}

// The advance of a letter, in pixels.
double advance(const RipTextStyle& style, const hershey_glyph* g, unsigned char c) {
  if (c == ' ') return kSpaceAtSize4[style.font] * unitScale(style) / unitScale({style.font, 4});
  return g->width * unitScale(style) * kWidthRatio[style.font];
}

bool hasDescender(hershey_font* font, unsigned char c) {
  if (c == '_') return false;
  const hershey_glyph* g = hershey_font_glyph(font, c);
  for (const hershey_path* p = g->paths; p; p = p->next)
    for (unsigned i = 0; i < p->nverts; ++i)
      if (p->verts[i].y < -2) return true;
  return false;
}

bool bitmapDescender(unsigned char c) { return c == 'Q' || c == 'g' || c == 'j' || c == 'p' || c == 'q' || c == 'y'; }

}  // namespace

bool loadRipFonts(std::string* err) {
  for (int font = 1; font < kRipFonts; ++font) {
    if (hersheyFont(font)) continue;
    *err = std::string("the stroked RIP font ") + kHersheyNames[font] +
           " cannot be read (the package hershey-fonts-data holds it)";
    return false;
  }
  return true;
}

int ripBitmapScale(const RipTextStyle& style) { return std::max(1, style.size); }

int ripTextWidth(const RipTextStyle& style, std::string_view text) {
  if (style.font == 0) return static_cast<int>(text.size()) * 8 * ripBitmapScale(style);
  hershey_font* font = strokedFont(style);
  if (!font) return 0;
  double width = 0;
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    width += advance(style, hershey_font_glyph(font, u), u);
  }
  return static_cast<int>(std::floor(width));
}

RipTextHeights ripTextHeights(const RipTextStyle& style, std::string_view text) {
  RipTextHeights h;
  if (style.font == 0) {
    int scale = ripBitmapScale(style);
    h.main = 8 * scale;
    for (char c : text)
      if (bitmapDescender(static_cast<unsigned char>(c))) h.drop = scale;
    return h;
  }
  hershey_font* font = strokedFont(style);
  if (!font) return h;
  double k = unitScale(style);
  h.main = static_cast<int>(kCapUnits * k);
  for (char c : text)
    if (hasDescender(font, static_cast<unsigned char>(c))) h.drop = static_cast<int>(kDropUnits * k);
  h.above = metricOf(style).first;
  return h;
}

std::vector<RipPolyline> ripTextStrokes(const RipTextStyle& style, int x, int y, std::string_view text) {
  std::vector<RipPolyline> lines;
  hershey_font* font = strokedFont(style);
  if (!font) return lines;
  double k = unitScale(style), kx = k * kWidthRatio[style.font];
  double left = x, capTop = y + metricOf(style).first;
  for (char c : text) {
    const hershey_glyph* g = hershey_font_glyph(font, static_cast<unsigned char>(c));
    for (const hershey_path* p = g->paths; p; p = p->next) {
      RipPolyline line;
      for (unsigned i = 0; i < p->nverts; ++i)
        line.emplace_back(left + p->verts[i].x * kx, capTop + (kCapUnits - p->verts[i].y) * k);
      lines.push_back(std::move(line));
    }
    left += advance(style, g, static_cast<unsigned char>(c));
  }
  return lines;
}

}  // namespace plexbar
