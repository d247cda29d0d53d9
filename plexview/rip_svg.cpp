/*
 * Draws a RIP command stream as an SVG picture. ripSvg walks the commands in order, keeping button
 * style, text scale and colour in a State, and appends shapes to a Canvas, where later ones cover
 * earlier ones. Letters are not written as SVG text: each is a reference to a glyph shape, so no
 * character of a label enters the markup and none needs escaping. The glyphs used are known only
 * after the walk, which is why the definitions and the final string are put together at the end.
 */
#include "plexview/rip_svg.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "config/settings.h"
#include "plexview/rip_font.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 350;

const char* const kEgaPalette[16] = {"#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA",
                                     "#AA5500", "#AAAAAA", "#555555", "#5555FF", "#55FF55", "#55FFFF",
                                     "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};

// RIP_BUTTON_STYLE parameters, in the order of the command.
enum StyleField { kOrientation = 2, kFlags = 3, kBevel = 4, kLabel = 5, kLabelBack = 6, kBright = 7, kDark = 8,
                  kSurface = 9, kUnderline = 12, kCorner = 13 };
// Masks for the flags number of the style: bits 7, 9 and 11. Flags of 3846 include the last two
// but not the first.
constexpr int kIconButton = 128;
constexpr int kBevelEffect = 512;
constexpr int kUnderlineHotKey = 2048;

// The mask keeps the index within the sixteen entries, so 16 comes out as colour 0.
const char* ega(int colour) { return kEgaPalette[colour & 0x0F]; }

std::string number(double v) {
  char s[32];
  snprintf(s, sizeof s, "%.3g", v);
  // Whole numbers are rewritten with %d, as %.3g would turn 1234 into 1.23e+03.
  if (v == static_cast<int>(v)) snprintf(s, sizeof s, "%d", static_cast<int>(v));
  return s;
}

// `body` holds the markup in painting order. `glyphs` is a set, so a glyph used many times is
// still defined once under its id.
struct Canvas {
  std::string body;
  std::set<int> glyphs;
};

void rect(Canvas& c, double x, double y, double w, double h, int colour) {
  // Leaves out empty shapes, such as the face of a button whose right corner lies left of its left
  // one.
  if (w <= 0 || h <= 0) return;
  c.body += "<rect x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" + number(w) + "\" height=\"" + number(h) +
            "\" fill=\"" + ega(colour) + "\"/>\n";
}

void polygon(Canvas& c, const std::vector<std::pair<int, int>>& points, int colour) {
  std::string p;
  for (const auto& [x, y] : points) p += (p.empty() ? "" : " ") + number(x) + "," + number(y);
  c.body += "<polygon points=\"" + p + "\" fill=\"" + ega(colour) + "\"/>\n";
}

// Text in the 8x8 set, `sx` and `sy` times its size, top left at (x, y).
void text(Canvas& c, double x, double y, const std::string& s, int colour, double sx, double sy) {
  for (size_t i = 0; i < s.size(); ++i) {
    // Goes through uint8_t so that bytes from 0x80 up index 128 to 255 and not a negative place.
    uint8_t g = static_cast<uint8_t>(s[i]);
    bool blank = true;
    for (uint8_t row : kFont8x8[g]) blank = blank && row == 0;
    // A blank glyph draws nothing but still takes its cell, as positions come from i. At sx 2 the
    // third letter starts 32 pixels in.
    if (blank) continue;
    c.glyphs.insert(g);
    c.body += "<use href=\"#g" + std::to_string(g) + "\" transform=\"translate(" + number(x + static_cast<double>(i) * 8 * sx) +
              " " + number(y) + ") scale(" + number(sx) + " " + number(sy) + ")\" fill=\"" + ega(colour) + "\"/>\n";
  }
}

// Builds the outline row by row, one rectangle for each run of set bits, with the highest bit at
// the left. A row of 0x3C at y 0 has bits set in columns 2 to 5 and gives "M2 0h4v1h-4z".
std::string glyphPath(int g) {
  std::string d;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8;) {
      if (!(kFont8x8[g][y] & (0x80 >> x))) {
        ++x;
        continue;
      }
      int run = 0;
      while (x + run < 8 && (kFont8x8[g][y] & (0x80 >> (x + run)))) ++run;
      d += "M" + std::to_string(x) + " " + std::to_string(y) + "h" + std::to_string(run) + "v1h-" +
           std::to_string(run) + "z";
      x += run;
    }
  }
  return d;
}

// The host fills its text codes in; the picture shows which one stands there.
std::string shownLabel(const std::string& label) {
  std::string s;
  for (size_t i = 0; i < label.size(); ++i) {
    // A code is three bytes: 0x17, one more, then the letter shown, so 0x17 0x0D 'A' becomes
    // "[A]". One cut off by the end of the label is copied as it stands.
    if (label[i] == 0x17 && i + 2 < label.size()) {
      s += std::string("[") + label[i + 2] + "]";
      i += 2;
    } else {
      s += label[i];
    }
  }
  return s;
}

// How many times the 8x8 set is scaled for a RIP font and size: to the
// font's height as the RIP header reserves it.
double fontScale(int font, int size) {
  // Numbers outside the metrics table fall back to the plain 8x8 size, so the index below stays in
  // range.
  if (size < 1 || size > kRipSizes || font < 0 || font >= kRipFonts) return 1;
  if (font == 0) return size;
  // A height of 20 gives 20 / 8 = 2.5. The floor of 0.75 keeps letters at least 6 pixels high.
  return std::max(0.75, fontMetrics[static_cast<size_t>(size - 1)][static_cast<size_t>(font)].second / 8.0);
}

struct State {
  std::vector<int> style;  // the button style in force, empty before the first
  double scale = 1;
  int colour = 15;
};

// An icon button takes the size of its icon, which the caller's terminal
// loads from its own store: a box of a usual icon size stands in for it,
// holding the icon's name, with the label beneath.
void iconButton(Canvas& c, const RipCommand& command, const State& state, const std::vector<int>& s) {
  constexpr int kIconWidth = 64, kIconHeight = 40;
  int x = command.numbers[0], y = command.numbers[1];
  rect(c, x, y, kIconWidth, kIconHeight, s[kSurface]);
  rect(c, x, y, kIconWidth, 1, s[kBright]);
  rect(c, x, y, 1, kIconHeight, s[kBright]);
  // The dark edges lie on the last row and column inside the box and are painted after the bright
  // ones, so they take the corners both share.
  rect(c, x, y + kIconHeight - 1, kIconWidth, 1, s[kDark]);
  rect(c, x + kIconWidth - 1, y, 1, kIconHeight, s[kDark]);
  // The name is squeezed to 60 pixels: eight letters need 64, giving 0.9375. It must not be empty,
  // as its length is a divisor; button() comes here only when there is an icon name.
  double nameScale = std::min(1.0, (kIconWidth - 4) / (8.0 * static_cast<double>(command.icon.size())));
  text(c, x + (kIconWidth - 8 * nameScale * static_cast<double>(command.icon.size())) / 2, y + 16, command.icon,
       s[kDark], nameScale, 1);

  std::string label = shownLabel(command.label);
  // Trailing blanks would push the centred label to the left. For a label of blanks alone, npos +
  // 1 is 0 and the whole text goes.
  label.erase(label.find_last_not_of(' ') + 1);
  if (label.empty()) return;
  double sy = std::min(state.scale, 1.0), sx = sy;
  double tw = static_cast<double>(label.size()) * 8 * sx;
  // The label may be 68 pixels wide. Ten letters at scale 1 need 80 and are narrowed to 68 / 80 =
  // 0.85, keeping their height.
  if (tw > kIconWidth + 4) {
    sx = (kIconWidth + 4) / (static_cast<double>(label.size()) * 8);
    tw = kIconWidth + 4;
  }
  text(c, x + (kIconWidth - tw) / 2, y + kIconHeight + 2, label, s[kLabel], sx, sy);
}

void button(Canvas& c, const RipCommand& command, const State& state) {
  // Stands in until the first button style, so it must keep the same fifteen positions. Its flags
  // are 0, so it has neither bevel nor underline.
  static const std::vector<int> kPlain = {0, 0, 2, 0, 0, 0, 0, 15, 8, 7, 0, 0, 0, 7, 0};
  const std::vector<int>& s = state.style.empty() ? kPlain : state.style;
  int x0 = command.numbers[0], y0 = command.numbers[1], x1 = command.numbers[2], y1 = command.numbers[3];
  bool selected = command.numbers[5] & 1;
  int bevel = s[kFlags] & kBevelEffect ? s[kBevel] : 0;
  // A selected button swaps its light and dark edges, which makes it look pressed in.
  int bright = selected ? s[kDark] : s[kBright], dark = selected ? s[kBright] : s[kDark];

  if (!command.icon.empty() && (s[kFlags] & kIconButton)) {
    iconButton(c, command, state, s);
    return;
  }
  // Four slanted strips around the face. Corners are inclusive, so the face ends at x1 + 1:
  // (30,60)-(167,75) is 138 by 16 pixels, and a bevel of 2 reaches from (28,58) to (170,78).
  if (bevel > 0) {
    int b = bevel;
    polygon(c, {{x0 - b, y0 - b}, {x1 + 1 + b, y0 - b}, {x1 + 1, y0}, {x0, y0}}, bright);
    polygon(c, {{x0 - b, y0 - b}, {x0, y0}, {x0, y1 + 1}, {x0 - b, y1 + 1 + b}}, bright);
    polygon(c, {{x0 - b, y1 + 1 + b}, {x0, y1 + 1}, {x1 + 1, y1 + 1}, {x1 + 1 + b, y1 + 1 + b}}, dark);
    polygon(c, {{x1 + 1 + b, y0 - b}, {x1 + 1 + b, y1 + 1 + b}, {x1 + 1, y1 + 1}, {x1 + 1, y0}}, dark);
    // Paints the diagonals where two strips meet, from the outermost pixel inwards, and so has to
    // follow them.
    for (int i = 0; i < b; ++i) {
      rect(c, x0 - b + i, y0 - b + i, 1, 1, s[kCorner]);
      rect(c, x1 + b - i, y0 - b + i, 1, 1, s[kCorner]);
      rect(c, x0 - b + i, y1 + b - i, 1, 1, s[kCorner]);
      rect(c, x1 + b - i, y1 + b - i, 1, 1, s[kCorner]);
    }
  }
  rect(c, x0, y0, x1 - x0 + 1, y1 - y0 + 1, s[kSurface]);

  const double w = x1 - x0 + 1, h = y1 - y0 + 1;
  std::string label = shownLabel(command.label);
  if (label.empty()) return;
  double sy = state.scale, sx = sy, tw = static_cast<double>(label.size()) * 8 * sx, th = 8 * sy;
  double tx = x0 + (w - tw) / 2, ty = y0 + (h - th) / 2;
  // 0, 1, 3 and 4 put the label above, left, right and beneath, clear of the bevel. Other values
  // leave it centred on the face, where it may have to be narrowed: 20 letters at scale 1 need 160
  // pixels, and on a face 138 wide sx becomes 136 / 160 = 0.85.
  switch (s[kOrientation]) {
    case 0: ty = y0 - bevel - th - 2; break;
    case 1: tx = x0 - bevel - tw - 2; break;
    case 3: tx = x1 + bevel + 3; break;
    case 4: ty = y1 + bevel + 3; break;
    default:
      if (tw > w - 2) {  // narrower letters rather than a label outside its button
        sx = (w - 2) / (static_cast<double>(label.size()) * 8);
        tw = w - 2;
        tx = x0 + 1;
      }
  }
  // The back colour goes first, one pixel right and down, so that the label covers all but its
  // shadow.
  text(c, tx + 1, ty + 1, label, s[kLabelBack], sx, sy);
  text(c, tx, ty, label, s[kLabel], sx, sy);
  if (s[kFlags] & kUnderlineHotKey) {
    // Underlines the first letter equal to the hot key, upper and lower case being distinct.
    // Without a match there is no line.
    size_t at = label.find(static_cast<char>(command.numbers[4]));
    if (at != std::string::npos)
      rect(c, tx + static_cast<double>(at) * 8 * sx, ty + th, 8 * sx, std::max(1.0, sy), s[kUnderline]);
  }
}

}  // namespace

std::string ripSvg(const RipStream& stream) {
  Canvas c;
  State state;
  for (const RipCommand& command : stream.commands) {
    // Skipped before the numbers are indexed by position, which only known commands are sure to
    // allow.
    if (!command.known) continue;
    const std::vector<int>& v = command.numbers;
    if (command.name == "*") {
      // Wipes what was drawn so far, while style, scale and colour stay in force. Glyphs noted
      // earlier are still defined, which draws nothing by itself.
      c.body.clear();
    } else if (command.name == "1B") {
      state.style = v;
    } else if (command.name == "Y") {
      state.scale = fontScale(v[0], v[2]);
    } else if (command.name == "c") {
      state.colour = v[0];
    } else if (command.name == "@") {
      text(c, v[0], v[1], command.text, state.colour, state.scale, state.scale);
    } else if (command.name == "1U") {
      button(c, command, state);
    }
  }
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kWidth) + "\" height=\"" +
                    std::to_string(kHeight) + "\" viewBox=\"0 0 " + std::to_string(kWidth) + " " +
                    std::to_string(kHeight) + "\" shape-rendering=\"crispEdges\">\n<defs>\n";
  for (int g : c.glyphs) svg += "<path id=\"g" + std::to_string(g) + "\" d=\"" + glyphPath(g) + "\"/>\n";
  // The black screen must come before the body, since it would cover whatever precedes it.
  svg += "</defs>\n<rect width=\"" + std::to_string(kWidth) + "\" height=\"" + std::to_string(kHeight) +
         "\" fill=\"#000000\"/>\n";
  return svg + c.body + "</svg>\n";
}
