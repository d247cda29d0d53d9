#include "picture/rip_text.h"

#include <algorithm>
#include <cmath>

#include "picture/rip_font.h"
#include "picture/rip_scene.h"

namespace plexbar {
namespace {

// BGI's scale of a stroke font by size, 1 to 10, as a fraction.
constexpr int kTimes[kRipSizes + 1] = {1, 3, 2, 3, 1, 4, 5, 2, 5, 3, 4};
constexpr int kOver[kRipSizes + 1] = {1, 5, 3, 4, 1, 3, 3, 1, 2, 1, 1};

// The Hershey letters run narrower or wider than the terminal's own fonts;
// each font's are stretched across by the ratio of their average widths, so
// that a label takes about the room it takes on the terminal.
constexpr double kWidthRatio[kRipFonts] = {1,    0.91, 1.13, 0.96, 0.91, 0.84,
                                           0.84, 1.15, 1.10, 0.83, 0.88};
// The terminal's fonts at size 4 leave a space of these pixels; labels are
// padded with spaces, so the Hershey fonts' own (16 units) would shift them.
constexpr double kSpaceAtSize4[kRipFonts] = {8, 16, 6, 16, 16, 21, 12, 16, 18, 29, 21};
// Hershey units from the top of a capital to the baseline, and below it to
// the bottom of a descender.
constexpr double kCapUnits = 21;
constexpr double kDropUnits = 7;

// The size a style draws at: sizes the table lacks draw as size 4, the
// font's own size.
int sizeOf(const RipTextStyle& style) {
  return style.size >= 1 && style.size <= kRipSizes ? style.size : 4;
}

bool stroked(const RipTextStyle& style) { return style.font >= 1 && style.font < kRipFonts; }

const ChrFont& chrFont(const RipTextStyle& style) {
  return ripFonts().chr[static_cast<size_t>(style.font)];
}

const HersheyFont& hersheyFont(const RipTextStyle& style) {
  return ripFonts().hershey[static_cast<size_t>(style.font)];
}

// A font length at the style's size, truncated as BGI does.
int scaled(const RipTextStyle& style, int units) {
  const int size = sizeOf(style);
  return units * kTimes[size] / kOver[size];
}

// The glyph of a byte; one without strokes or width where the font has none.
const ChrGlyph& glyphOf(const ChrFont& font, char c) {
  return font.glyphs[static_cast<unsigned char>(c)];
}

// The lowest and highest coordinates any glyph of a font reaches, for telling
// letters off the screen without drawing them.
struct Reach {
  int left = 0, right = 0, low = 0, high = 0;
};

Reach reachOf(const ChrFont& font) {
  Reach r;
  for (const ChrGlyph& g : font.glyphs)
    for (const ChrStroke& s : g.strokes) {
      r.left = std::min(r.left, s.x), r.right = std::max(r.right, s.x);
      r.low = std::min(r.low, s.y), r.high = std::max(r.high, s.y);
    }
  return r;
}

// Calls `glyph(pen, glyph)` for each letter of a stroke-font text at (x, y)
// that may reach the screen, pen the glyph's origin on the baseline; letters
// past the screen's right edge end the text, as the pen only moves right.
template <typename Each>
void eachChrGlyph(const RipTextStyle& style, int x, int y, std::string_view text, Each each) {
  const ChrFont& font = chrFont(style);
  const Reach reach = reachOf(font);
  const int baseline = y + scaled(style, font.top - font.descender);
  if (baseline - scaled(style, reach.high) >= kRipScreenHeight ||
      baseline - scaled(style, reach.low) < 0)
    return;
  int pen = x;
  for (char c : text) {
    if (pen + scaled(style, reach.left) >= kRipScreenWidth) break;
    const ChrGlyph& g = glyphOf(font, c);
    if (pen + scaled(style, reach.right) >= 0) each(pen, baseline, g);
    pen += scaled(style, g.width);
  }
}

// Pixels per Hershey unit: the letters fill the metric's height.
FontMetric metricOf(const RipTextStyle& style) {
  return fontMetrics[static_cast<size_t>(sizeOf(style) - 1)][static_cast<size_t>(style.font)];
}

double unitScale(const RipTextStyle& style) {
  FontMetric m = metricOf(style);
  return std::max(1, m.second - m.first) / (kCapUnits + kDropUnits);
}

double hersheyAdvance(const RipTextStyle& style, char c) {
  if (c == ' ') return kSpaceAtSize4[style.font] * unitScale(style) / unitScale({style.font, 4});
  const HersheyGlyph& g = hersheyFont(style).glyphs[static_cast<unsigned char>(c)];
  return g.width * unitScale(style) * kWidthRatio[style.font];
}

bool hersheyDescender(const HersheyFont& font, char c) {
  if (c == '_') return false;
  for (const auto& stroke : font.glyphs[static_cast<unsigned char>(c)].strokes)
    for (const auto& [x, y] : stroke)
      if (y < -2) return true;
  return false;
}

bool chrDescender(const ChrFont& font, char c) {
  if (c == '_') return false;
  for (const ChrStroke& s : glyphOf(font, c).strokes)
    if (s.y < 0) return true;
  return false;
}

bool bitmapDescender(unsigned char c) {
  return c == 'Q' || c == 'g' || c == 'j' || c == 'p' || c == 'q' || c == 'y';
}

std::vector<RipPolyline> hersheyStrokes(const RipTextStyle& style, int x, int y,
                                        std::string_view text) {
  std::vector<RipPolyline> lines;
  const HersheyFont& font = hersheyFont(style);
  const double k = unitScale(style), kx = k * kWidthRatio[style.font];
  double left = x;
  const double capTop = y + metricOf(style).first;
  for (char c : text) {
    if (left >= kRipScreenWidth) break;
    for (const auto& stroke : font.glyphs[static_cast<unsigned char>(c)].strokes) {
      RipPolyline line;
      for (const auto& [sx, sy] : stroke)
        line.emplace_back(std::round(left + sx * kx), std::round(capTop + (kCapUnits - sy) * k));
      lines.push_back(std::move(line));
    }
    left += hersheyAdvance(style, c);
  }
  return lines;
}

// The screen's pixels, each lit once however many strokes cross it.
struct Lit {
  std::vector<bool> on = std::vector<bool>(kRipScreenWidth * kRipScreenHeight);
  std::vector<RipPixel> pixels;

  void add(int x, int y) {
    if (x < 0 || y < 0 || x >= kRipScreenWidth || y >= kRipScreenHeight) return;
    auto at = static_cast<size_t>(y) * kRipScreenWidth + static_cast<size_t>(x);
    if (on[at]) return;
    on[at] = true;
    pixels.emplace_back(x, y);
  }

  // A one-pixel line as BGI draws it: cut at the screen's edges, then from
  // the upper end down by Bresenham's method, which decides the pixels where
  // a line passes between two.
  void line(int x0, int y0, int x1, int y1) {
    if (!clip(x0, y0, x1, y1)) return;
    if (y0 > y1) std::swap(x0, x1), std::swap(y0, y1);
    const int dx = std::abs(x1 - x0), dy = -(y1 - y0), sx = x0 < x1 ? 1 : -1;
    for (int err = dx + dy;;) {
      add(x0, y0);
      if (x0 == x1 && y0 == y1) break;
      const int e2 = 2 * err;
      if (e2 >= dy) err += dy, x0 += sx;
      if (e2 <= dx) err += dx, ++y0;
    }
  }

  static bool off(int x, int y) {
    return x < 0 || y < 0 || x >= kRipScreenWidth || y >= kRipScreenHeight;
  }

  // n / d rounded away from zero.
  static int away(long n, long d) {
    const long q = std::abs(n) / std::abs(d) + (std::abs(n) % std::abs(d) != 0);
    return static_cast<int>((n < 0) != (d < 0) ? -q : q);
  }

  // Moves the ends of a line off the screen onto its edge, as the terminal
  // does before drawing: the crossing is measured from the other end, its
  // distance rounded away from that end, a left or right edge before a top or
  // bottom one. False when nothing of the line is left.
  static bool clip(int& x0, int& y0, int& x1, int& y1) {
    for (int round = 0; round < 4 && (off(x0, y0) || off(x1, y1)); ++round) {
      if ((x0 < 0 && x1 < 0) || (y0 < 0 && y1 < 0) ||
          (x0 >= kRipScreenWidth && x1 >= kRipScreenWidth) ||
          (y0 >= kRipScreenHeight && y1 >= kRipScreenHeight))
        return false;
      const bool firstOff = off(x0, y0);
      int &mx = firstOff ? x0 : x1, &my = firstOff ? y0 : y1;
      const int ax = firstOff ? x1 : x0, ay = firstOff ? y1 : y0;
      if (mx < 0 || mx >= kRipScreenWidth) {
        const int edge = mx < 0 ? 0 : kRipScreenWidth - 1;
        my = ay + away(static_cast<long>(my - ay) * (edge - ax), mx - ax);
        mx = edge;
      } else {
        const int edge = my < 0 ? 0 : kRipScreenHeight - 1;
        mx = ax + away(static_cast<long>(mx - ax) * (edge - ay), my - ay);
        my = edge;
      }
    }
    return !off(x0, y0) && !off(x1, y1);
  }
};

}  // namespace

int ripBitmapScale(const RipTextStyle& style) { return std::max(1, style.size); }

bool ripKeyDescends(unsigned char c) {
  if (c < 0x80) return c == 'Q' || c == 'g' || c == 'j' || c == 'p' || c == 'q' || c == 'y';
  return c != 0x8B && c != 0xA8 && c != 0xC4 && c != 0xD4 && c != 0xEB && c != 0xFB && c != 0xFE;
}

int ripTextWidth(const RipTextStyle& style, std::string_view text) {
  if (style.font == 0) return static_cast<int>(text.size()) * 8 * ripBitmapScale(style);
  if (!stroked(style)) return 0;
  if (!ripFonts().bgi) {
    double width = 0;
    for (char c : text) width += hersheyAdvance(style, c);
    return static_cast<int>(std::floor(width));
  }
  // BGI's text width scales the sum of the letters' widths once, where
  // drawing truncates each letter's advance: a centred label stands by it.
  int units = 0;
  for (char c : text) units += glyphOf(chrFont(style), c).width;
  return scaled(style, units);
}

int ripTextAdvance(const RipTextStyle& style, std::string_view text) {
  if (!stroked(style) || !ripFonts().bgi) return ripTextWidth(style, text);
  int advance = 0;
  for (char c : text) advance += scaled(style, glyphOf(chrFont(style), c).width);
  return advance;
}

RipTextHeights ripTextHeights(const RipTextStyle& style, std::string_view text) {
  RipTextHeights h;
  if (style.font == 0) {
    const int scale = ripBitmapScale(style);
    h.main = 8 * scale;
    h.descender = scale;
    for (char c : text)
      if (bitmapDescender(static_cast<unsigned char>(c))) h.drop = scale;
    return h;
  }
  if (!stroked(style)) return h;
  h.above = metricOf(style).first;
  if (!ripFonts().bgi) {
    const double k = unitScale(style);
    h.main = static_cast<int>(kCapUnits * k);
    h.descender = static_cast<int>(kDropUnits * k);
    for (char c : text)
      if (hersheyDescender(hersheyFont(style), c)) h.drop = static_cast<int>(kDropUnits * k);
    return h;
  }
  const ChrFont& font = chrFont(style);
  const FontMetric m = metricOf(style);
  h.baseline = scaled(style, font.top - font.descender);
  h.descender = scaled(style, -font.descender);
  h.main = m.second - m.first - h.descender;
  for (char c : text)
    if (chrDescender(font, c)) h.drop = scaled(style, -font.descender);
  return h;
}

std::vector<RipPolyline> ripTextStrokes(const RipTextStyle& style, int x, int y,
                                        std::string_view text) {
  if (!stroked(style)) return {};
  if (!ripFonts().bgi) return hersheyStrokes(style, x, y, text);
  std::vector<RipPolyline> lines;
  eachChrGlyph(style, x, y, text, [&](int pen, int baseline, const ChrGlyph& g) {
    // The pen starts at the glyph's origin.
    std::pair<double, double> at(pen, baseline);
    bool drawing = false;
    for (const ChrStroke& s : g.strokes) {
      const std::pair<double, double> to(pen + scaled(style, s.x), baseline - scaled(style, s.y));
      if (s.draw && !drawing) lines.push_back({at});
      if (s.draw) lines.back().push_back(to);
      drawing = s.draw;
      at = to;
    }
  });
  return lines;
}

std::vector<RipPixel> ripTextPixels(const RipTextStyle& style, int x, int y,
                                    std::string_view text) {
  Lit lit;
  if (style.font == 0) {
    const int scale = ripBitmapScale(style), cell = 8 * scale;
    for (size_t i = 0; i < text.size(); ++i) {
      // The terminal draws a letter of this font only where all of it fits.
      const int left = x + static_cast<int>(i) * cell;
      if (left + cell > kRipScreenWidth || y + cell > kRipScreenHeight) break;
      const uint8_t* rows = kFont8x8[static_cast<uint8_t>(text[i])];
      for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column)
          if (rows[row] & (0x80 >> column))
            for (int dy = 0; dy < scale; ++dy)
              for (int dx = 0; dx < scale; ++dx)
                lit.add(left + column * scale + dx, y + row * scale + dy);
    }
    return std::move(lit.pixels);
  }
  for (const RipPolyline& line : ripTextStrokes(style, x, y, text))
    for (size_t i = 1; i < line.size(); ++i)
      lit.line(static_cast<int>(line[i - 1].first), static_cast<int>(line[i - 1].second),
               static_cast<int>(line[i].first), static_cast<int>(line[i].second));
  return std::move(lit.pixels);
}

}  // namespace plexbar
