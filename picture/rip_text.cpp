#include "picture/rip_text.h"

#include <array>
#include <cmath>
#include <optional>

#include "config/settings.h"
#include "picture/hershey_font.h"
#include "platform/real_file_system.h"
#include "platform/run_error.h"

namespace plexbar {
namespace {

// The Hershey design nearest each stroked font, fonts 1 to 10: triplex,
// small, sans serif, gothic, script, simplex, triplex script, complex,
// European and bold.
constexpr const char* kHersheyNames[kRipFonts] = {"",          "rowmant", "rowmans", "futural",
                                                  "gothiceng", "scripts", "rowmans", "scriptc",
                                                  "rowmand",   "futuram", "timesrb"};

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

// Where the package hershey-fonts-data puts the fonts.
constexpr char kHersheyDir[] = "/usr/share/hershey-fonts/";
// The largest of them has 40 kB.
constexpr size_t kMaxFontFile = 1 << 20;

// Reads a font's file; false, saying why, when it cannot.
bool readFont(int font, HersheyFont* loaded, std::string* err) {
  std::string path = std::string(kHersheyDir) + kHersheyNames[font] + ".jhf";
  std::string text;
  IoStatus read = RealFileSystem().readFile(path, &text, kMaxFontFile);
  if (!read.ok()) {
    *err = path + ": " + ioFailureCause(read);
    return false;
  }
  std::string why;
  if (!readHersheyFont(text, loaded, &why)) {
    *err = path + ": " + why;
    return false;
  }
  return true;
}

// Read on first use and kept; null when the font's file cannot be read, with
// the reason in *err when asked for.
const HersheyFont* hersheyFont(int font, std::string* err = nullptr) {
  static std::array<std::optional<HersheyFont>, kRipFonts> loaded;
  auto& slot = loaded[static_cast<size_t>(font)];
  if (!slot) {
    HersheyFont read;
    std::string why;
    if (!readFont(font, &read, &why)) {
      if (err) *err = why;
      return nullptr;
    }
    slot = std::move(read);
  }
  return &*slot;
}

// The style's stroked font; null for font 0, a number beyond the fonts, or a
// font that cannot be read.
const HersheyFont* strokedFont(const RipTextStyle& style) {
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
double advance(const RipTextStyle& style, const HersheyGlyph& g, unsigned char c) {
  if (c == ' ') return kSpaceAtSize4[style.font] * unitScale(style) / unitScale({style.font, 4});
  return g.width * unitScale(style) * kWidthRatio[style.font];
}

bool hasDescender(const HersheyFont& font, unsigned char c) {
  if (c == '_') return false;
  for (const auto& stroke : font.glyphs[c].strokes)
    for (const auto& [x, y] : stroke)
      if (y < -2) return true;
  return false;
}

bool bitmapDescender(unsigned char c) {
  return c == 'Q' || c == 'g' || c == 'j' || c == 'p' || c == 'q' || c == 'y';
}

}  // namespace

bool loadRipFonts(std::string* err) {
  for (int font = 1; font < kRipFonts; ++font) {
    std::string why;
    if (hersheyFont(font, &why)) continue;
    *err = std::string("the stroked RIP font ") + kHersheyNames[font] +
           " cannot be read (the package hershey-fonts-data holds it): " + why;
    return false;
  }
  return true;
}

int ripBitmapScale(const RipTextStyle& style) { return std::max(1, style.size); }

int ripTextWidth(const RipTextStyle& style, std::string_view text) {
  if (style.font == 0) return static_cast<int>(text.size()) * 8 * ripBitmapScale(style);
  const HersheyFont* font = strokedFont(style);
  if (!font) return 0;
  double width = 0;
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    width += advance(style, font->glyphs[u], u);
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
  const HersheyFont* font = strokedFont(style);
  if (!font) return h;
  double k = unitScale(style);
  h.main = static_cast<int>(kCapUnits * k);
  for (char c : text)
    if (hasDescender(*font, static_cast<unsigned char>(c)))
      h.drop = static_cast<int>(kDropUnits * k);
  h.above = metricOf(style).first;
  return h;
}

std::vector<RipPolyline> ripTextStrokes(const RipTextStyle& style, int x, int y,
                                        std::string_view text) {
  std::vector<RipPolyline> lines;
  const HersheyFont* font = strokedFont(style);
  if (!font) return lines;
  double k = unitScale(style), kx = k * kWidthRatio[style.font];
  double left = x, capTop = y + metricOf(style).first;
  for (char c : text) {
    const HersheyGlyph& g = font->glyphs[static_cast<unsigned char>(c)];
    for (const auto& stroke : g.strokes) {
      RipPolyline line;
      for (const auto& [sx, sy] : stroke)
        line.emplace_back(left + sx * kx, capTop + (kCapUnits - sy) * k);
      lines.push_back(std::move(line));
    }
    left += advance(style, g, static_cast<unsigned char>(c));
  }
  return lines;
}

}  // namespace plexbar
