#include "picture/rip_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace plexbar {
namespace {

// RIP_BUTTON_STYLE parameters, in the order of the command.
enum StyleField {
  kWidth = 0,
  kHeight = 1,
  kOrientation = 2,
  kFlags = 3,
  kBevel = 4,
  kLabel = 5,
  kLabelBack = 6,
  kBright = 7,
  kDark = 8,
  kSurface = 9,
  kFlags2 = 11,
  kUnderline = 12,
  kCorner = 13
};
// Style flags.
constexpr int kClipboardButton = 1, kIconButton = 128, kPlainButton = 256, kBevelEffect = 512,
              kMouseButton = 1024, kUnderlineHotKey = 2048, kDropShadow = 32,
              kDescenderHeight = 8192;
// The original terminal's placeholder for a missing icon: light red, in the
// small stroked letters at size 4, pixel for pixel its own.
constexpr int kPlaceholderColour = 12, kPlaceholderFont = 2, kPlaceholderSize = 4;
// Second style flags.
constexpr int kHighlightHotKey = 2, kLeftJustified = 8, kRightJustified = 16;
constexpr int kCentred = 2;

// Where a selected button is drawn, the terminal inverts every colour.
int shown(int colour, bool inverted) { return (inverted ? colour ^ 0x0F : colour) & 0x0F; }

// Where the original centres a stroked label by metrics other than the
// table's: how much further down its letters' top lies (above) and how
// much taller they are (main), by font and size, measured on it.
struct CentringException {
  int font, size, above, main;
};
constexpr CentringException kCentringExceptions[] = {
    {2, 7, 0, -5}, {5, 6, 0, 1}, {6, 5, 0, -1}, {7, 8, 0, 1}, {9, 6, 0, 6}};

// The colour of an icon where a bevel `over` pixels into it leaves it.
int faceAt(const IconImage& image, int over) {
  return image.at(std::min(over, image.width - 1), std::min(over, image.height - 1));
}

// The host fills its text codes in; the picture shows which one stands there.
std::string shownLabel(const std::string& label) {
  std::string s;
  for (size_t i = 0; i < label.size(); ++i) {
    if (label[i] == 0x17 && i + 2 < label.size()) {
      s += std::string("[") + label[i + 2] + "]";
      i += 2;
    } else {
      s += label[i];
    }
  }
  return s;
}

bool inside(const RipBox& b, int x, int y) {
  return x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1;
}

// The pixels a text drawn at (x, y) may light, with one to spare around them
// (the terminal's own letters differ a little); nothing for blanks.
std::optional<RipBox> textBox(const RipTextStyle& style, int x, int y, const std::string& s) {
  const size_t length = s.find_last_not_of(' ') + 1;
  if (length == 0 || s.empty()) return std::nullopt;
  if (style.font == 0) {
    const int cell = 8 * ripBitmapScale(style);
    return RipBox{x - 1, y - 1, x + cell * static_cast<int>(length), y + cell};
  }
  std::optional<RipBox> box;
  for (const RipPolyline& line : ripTextStrokes(style, x, y, s.substr(0, length)))
    for (const auto& [px, py] : line) {
      const RipBox dot{static_cast<int>(std::floor(px)) - 1, static_cast<int>(std::floor(py)) - 1,
                       static_cast<int>(std::ceil(px)) + 1, static_cast<int>(std::ceil(py)) + 1};
      box = box ? RipBox{std::min(box->x0, dot.x0), std::min(box->y0, dot.y0),
                         std::max(box->x1, dot.x1), std::max(box->y1, dot.y1)}
                : dot;
    }
  return box;
}

struct Builder {
  RipScene scene;
  const IconSource& iconSource;
  std::optional<std::vector<int>> style;
  RipTextStyle textStyle;
  int colour = 15;
  std::map<std::string, bool> unreadable;  // icon files missing (false) or no valid icon

  // A box, cut to the screen; nothing when none of it is on it.
  void fill(int x0, int y0, int x1, int y1, int c) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, kRipScreenWidth - 1), y1 = std::min(y1, kRipScreenHeight - 1);
    if (x1 < x0 || y1 < y0) return;
    scene.shapes.push_back(
        RipShape{RipShape::Fill, {x0, y0, x1, y1}, c, {}, "", nullptr, false, {}});
  }

  // An icon's image with its top left corner at (x, y), when any of it is on
  // the screen.
  void picture(int x, int y, const IconImage& image, bool inverted) {
    if (x >= kRipScreenWidth || y >= kRipScreenHeight || x + image.width <= 0 ||
        y + image.height <= 0)
      return;
    scene.shapes.push_back(
        RipShape{RipShape::Image, {x, y, x, y}, 0, {}, "", &image, inverted, {}});
  }

  // A slant, cut to the lines that show on the screen.
  void slant(RipSlant l, int c) {
    const int across = l.vertical ? kRipScreenWidth : kRipScreenHeight;
    const int along = l.vertical ? kRipScreenHeight : kRipScreenWidth;
    int first = 0, last = l.lines - 1;
    keepWithin(l.at, l.step, 0, across - 1, first, last);  // the line on the screen
    keepWithin(l.to, l.grow1, 0, std::numeric_limits<int>::max(), first, last);  // not before it
    keepWithin(l.from, l.grow0, std::numeric_limits<int>::min(), along - 1, first, last);
    keepWithin(l.to - l.from, l.grow1 - l.grow0, 0, std::numeric_limits<int>::max(), first, last);
    if (last < first) return;
    l.at += first * l.step;
    l.from += first * l.grow0;
    l.to += first * l.grow1;
    l.lines = last - first + 1;
    RipShape shape{RipShape::Slant, {}, c, {}, "", nullptr, false, l};
    scene.shapes.push_back(shape);
  }

  // Narrows [first, last] to the i for which a + k * i lies in [lo, hi].
  static void keepWithin(int a, int k, int lo, int hi, int& first, int& last) {
    auto floorDiv = [](long long n, long long d) {
      return n / d - (n % d != 0 && (n < 0) != (d < 0) ? 1 : 0);
    };
    if (k == 0) {
      if (a < lo || a > hi) last = first - 1;
      return;
    }
    // lo <= a + k i <= hi
    long long low = k > 0 ? -floorDiv(-(static_cast<long long>(lo) - a), k)
                          : -floorDiv(-(static_cast<long long>(hi) - a), k);
    long long high = k > 0 ? floorDiv(static_cast<long long>(hi) - a, k)
                           : floorDiv(static_cast<long long>(lo) - a, k);
    first = static_cast<int>(std::max<long long>(first, low));
    last = static_cast<int>(std::min<long long>(last, high));
  }

  void text(int x, int y, const std::string& s, int c) {
    if (!s.empty())
      scene.shapes.push_back(
          RipShape{RipShape::Text, {x, y, x, y}, c, textStyle, s, nullptr, false, {}});
  }

  // A label's text: drawn, and its box added to `box`.
  void labelText(int x, int y, const std::string& s, int c, std::optional<RipBox>& box) {
    text(x, y, s, c);
    std::optional<RipBox> b = textBox(textStyle, x, y, s);
    if (!b) return;
    box = box ? RipBox{std::min(box->x0, b->x0), std::min(box->y0, b->y0), std::max(box->x1, b->x1),
                       std::max(box->y1, b->y1)}
              : *b;
  }

  // A hot key's underline: drawn, and its row added to `box`.
  void underline(int x, int y, int length, int c, std::optional<RipBox>& box) {
    if (length <= 0) return;
    fill(x, y, x + length - 1, y, c);
    const RipBox b{x, y, x + length - 1, y};
    box = box ? RipBox{std::min(box->x0, b.x0), std::min(box->y0, b.y0), std::max(box->x1, b.x1),
                       std::max(box->y1, b.y1)}
              : b;
  }

  // The icon file's image; nullptr when there is none, or (`invalid`) when
  // the file is there but no valid icon.
  const IconImage* icon(const std::string& fileName, bool* invalid) {
    auto it = scene.icons.find(fileName);
    if (it != scene.icons.end()) return &it->second;
    auto known = unreadable.find(fileName);
    if (known == unreadable.end()) {
      std::optional<std::string> bytes = iconSource ? iconSource(fileName) : std::nullopt;
      std::optional<IconImage> image = bytes ? decodeIcon(*bytes) : std::nullopt;
      if (image) return &scene.icons.emplace(fileName, std::move(*image)).first->second;
      known = unreadable.emplace(fileName, bytes.has_value()).first;
    }
    *invalid = known->second;
    return nullptr;
  }

  // The bevel of `b` pixels inside the frame f, in the colours shown: the
  // top and left bands bright, the bottom and right ones dark, the diagonal
  // seams between them in the corner colour (black included). Where a band
  // is shown black, the original terminal leaves one of its rows undrawn, so
  // that what lay beneath shows there: the top band's inner row, the bottom
  // band's outer row; the side columns and the seams are whole.
  void bevel(const RipBox& f, int b, int bright, int dark, int corner) {
    const bool topRow = bright != 0, bottomRow = dark != 0;
    slant({false, f.y0, 1, topRow ? b : b - 1, f.x0 + 1, f.x1 - 1, 1, -1}, bright);
    if (bottomRow)
      slant({false, f.y1, -1, b, f.x0 + 1, f.x1 - 1, 1, -1}, dark);
    else
      slant({false, f.y1 - 1, -1, b - 1, f.x0 + 2, f.x1 - 2, 1, -1}, dark);
    slant({true, f.x0, 1, b, f.y0 + 1, f.y1 - 1, 1, -1}, bright);
    slant({true, f.x1, -1, b, f.y0 + 1, f.y1 - 1, 1, -1}, dark);
    slant({false, f.y0, 1, b, f.x0, f.x0, 1, 1}, corner);
    slant({false, f.y0, 1, b, f.x1, f.x1, -1, -1}, corner);
    slant({false, f.y1, -1, b, f.x0, f.x0, 1, 1}, corner);
    slant({false, f.y1, -1, b, f.x1, f.x1, -1, -1}, corner);
  }

  void button(const RipCommand& command) {
    if (!style) return;  // the terminal draws no button before a style
    const std::vector<int>& s = *style;
    const int flags = s[kFlags];
    if (!(flags & (kClipboardButton | kIconButton | kPlainButton))) return;
    const std::vector<int>& v = command.numbers;
    // The original terminal puts corners given the wrong way round in order.
    int left = std::min(v[0], v[2]), top = std::min(v[1], v[3]), right = std::max(v[0], v[2]),
        bottom = std::max(v[1], v[3]);
    const bool selected = v[5] & 1;
    // A bevel of size 0 is two pixels wide and stands one pixel outside the
    // face, its inner ring over the face's edge; any other size lies all
    // outside it.
    const int b = flags & kBevelEffect ? (s[kBevel] > 0 ? s[kBevel] : 1) : 0;
    const int band = flags & kBevelEffect && s[kBevel] <= 0 ? 2 : b;

    RipButtonDrawn drawn;
    drawn.offset = command.offset;
    drawn.hotKey = v[4];
    drawn.selected = selected;
    drawn.label = shownLabel(command.label);

    const IconImage* image = nullptr;
    bool iconAsked = false, invalidIcon = false;
    if (flags & kIconButton) {
      drawn.icon = iconFileName(command.icon);
      iconAsked = !drawn.icon.empty();
      if (iconAsked) image = icon(drawn.icon, &invalidIcon);
    }
    // An icon stands at the first corner given, whichever way round.
    if (image) left = v[0], top = v[1];
    // The original terminal draws an icon it cannot read as its placeholder
    // alone, whatever the style, and an icon button whose orientation is
    // none of RIPscrip's (0 to 4) as its icon alone in its bevel: no label,
    // the corners given ignored.
    if (iconAsked && (!image || s[kOrientation] > 4)) {
      if (image)
        iconOnly(drawn, *image, left, top, b, band, s, selected, flags & kMouseButton);
      else
        missingIcon(drawn, command.icon, left, top, invalidIcon);
      scene.buttons.push_back(drawn);
      return;
    }
    if (s[kWidth] > 0 && s[kHeight] > 0) {
      right = left + s[kWidth];
      bottom = top + s[kHeight];
    }
    int labelDown = 0;
    if (image) {
      right = left + image->width;
      bottom = top + image->height;
      labelDown = 1;
    }
    // A selected button is drawn in the complements of its colours; what it
    // leaves undrawn shows what lay beneath as it was.
    const RipBox whole{left - b, top - b, right + b - 1, bottom + b - 1};
    const bool inv = selected;
    drawn.face = RipBox{left, top, right - 1, bottom - 1};
    if (image) {
      picture(left, top, *image, inv);
    } else {
      drawn.faceColour = shown(s[kSurface], inv);
      fill(left, top, right - 1, bottom - 1, drawn.faceColour);
    }
    const int over = b > 0 ? frame(drawn, whole, band, s, inv) : 0;
    if (image) drawn.faceColour = shown(faceAt(*image, over), inv);
    drawn.labelBox =
        label(s, drawn.label, v[4], left, top, right, bottom, b, labelDown, whole, selected);

    // A click anywhere on the button and its bevel answers; a button of no
    // width or height without a bevel is nowhere to click.
    if ((flags & kMouseButton) && whole.x0 <= whole.x1 && whole.y0 <= whole.y1) drawn.mouse = whole;
    scene.buttons.push_back(drawn);
  }

  // The icon at its own size in the style's bevel, as around any button's
  // face.
  void iconOnly(RipButtonDrawn& drawn, const IconImage& image, int left, int top, int b, int band,
                const std::vector<int>& s, bool selected, bool mouse) {
    const int right = left + image.width, bottom = top + image.height;
    picture(left, top, image, selected);
    drawn.face = RipBox{left, top, right - 1, bottom - 1};
    const RipBox whole{left - b, top - b, right + b - 1, bottom + b - 1};
    const int over = b > 0 ? frame(drawn, whole, band, s, selected) : 0;
    drawn.faceColour = shown(faceAt(image, over), selected);
    if (mouse) drawn.mouse = whole;
  }

  // The bevel `band` pixels wide inward from `whole`, drawn over the face
  // where it is wider than the gap around it; the face is then what it
  // leaves. Returns how far into the face it reaches.
  int frame(RipButtonDrawn& drawn, const RipBox& whole, int band, const std::vector<int>& s,
            bool inv) {
    drawn.bevel = band;
    drawn.frame = whole;
    drawn.bright = shown(s[kBright], inv);
    drawn.dark = shown(s[kDark], inv);
    drawn.corner = shown(s[kCorner], inv);
    bevel(whole, band, drawn.bright, drawn.dark, drawn.corner);
    const int over = std::max(0, band - (drawn.face->x0 - whole.x0));
    if (over > 0)
      drawn.face = RipBox{drawn.face->x0 + over, drawn.face->y0 + over, drawn.face->x1 - over,
                          drawn.face->y1 - over};
    return over;
  }

  // What the original terminal draws for an icon file it lacks: a dotted
  // light red box 38 pixels high around "Button Icon NAME" (the name as
  // given, ".ICN" added when it has no extension) and "not available" in
  // small letters, the box as wide as the first line and 24 pixels more.
  // Nothing there answers a click. For a file that is there but no valid
  // icon the terminal draws nothing, or lines across the screen, or black;
  // here the box says what is wrong with it.
  void missingIcon(RipButtonDrawn& drawn, const std::string& given, int left, int top,
                   bool invalid) {
    const std::string first = "Button Icon " + given +
                              (given.find('.') == std::string::npos ? ".ICN" : ""),
                      second = invalid ? "is no valid .ICN" : "not available";
    const RipTextStyle small{kPlaceholderFont, kPlaceholderSize};
    const int width = ripTextWidth(small, first);
    const RipBox box{left, top, left + width + 24, top + 37};
    // Each side is drawn from its start, lit on the third and fourth pixel of
    // every four: top left to right, right side down, bottom right to left,
    // left side up. Where the box reaches beyond the screen's right edge its
    // bottom starts at that edge; the left side starts at the box's own
    // bottom, below the screen's or not.
    const int right = std::min(box.x1, kRipScreenWidth - 1);
    const int w = box.x1 - box.x0, h = box.y1 - box.y0, back = right - box.x0;
    for (int k : {2, 3}) {  // every fourth pixel from the third, and from the fourth
      const int across = w >= k ? (w - k) / 4 + 1 : 0, down = h >= k ? (h - k) / 4 + 1 : 0;
      slant({true, box.x0 + k, 4, across, box.y0, box.y0, 0, 0}, kPlaceholderColour);
      if (back >= k)
        slant({true, right - k, -4, (back - k) / 4 + 1, box.y1, box.y1, 0, 0}, kPlaceholderColour);
      slant({false, box.y0 + k, 4, down, box.x1, box.x1, 0, 0}, kPlaceholderColour);
      slant({false, box.y1 - k, -4, down, box.x0, box.x0, 0, 0}, kPlaceholderColour);
    }
    const int x = left + 12;
    scene.shapes.push_back(RipShape{RipShape::Text,
                                    {x, top + 6, x, top + 6},
                                    kPlaceholderColour,
                                    small,
                                    first,
                                    nullptr,
                                    false,
                                    {}});
    const int x2 = x + (width - ripTextWidth(small, second) + 1) / 2;
    scene.shapes.push_back(RipShape{RipShape::Text,
                                    {x2, top + 20, x2, top + 20},
                                    kPlaceholderColour,
                                    small,
                                    second,
                                    nullptr,
                                    false,
                                    {}});
    drawn.labelBox = RipBox{box.x0 + 1, box.y0 + 1, box.x1 - 1, box.y1 - 1};
  }

  // The top of a stroked label's letters below its position and their
  // height, as the original lays labels out by them.
  std::pair<int, int> letterMetrics(const RipTextHeights& h) const {
    int above = h.above, main = h.main;
    for (const CentringException& e : kCentringExceptions)
      if (e.font == textStyle.font && e.size == textStyle.size) above += e.above, main += e.main;
    return {above, main};
  }

  // The label where the terminal puts it: centred, or beside the button by
  // the style's orientation; the hot key again in the underline colour and
  // underlined. Returns the box its letters, shadow and underline may cover.
  std::optional<RipBox> label(const std::vector<int>& s, const std::string& words, int hotKey,
                              int left, int top, int right, int bottom, int b, int labelDown,
                              const RipBox& whole, bool selected) {
    if (words.empty()) return std::nullopt;
    const int tw = ripTextWidth(textStyle, words);
    const RipTextHeights h = ripTextHeights(textStyle, words);
    int tx = left + (right - left) / 2;
    int ty = top + (bottom - top) / 2 + 1 + labelDown;
    int th = s[kFlags] & kDescenderHeight ? h.main + h.drop : h.main;
    const bool capitalsCentred = h.baseline > 0 && !(s[kFlags] & kDescenderHeight);
    const bool bitmapCentred = textStyle.font == 0 && !(s[kFlags] & kDescenderHeight);
    switch (s[kOrientation]) {
      case 0:  // above
        tx -= tw / 2;
        ty = top - 2 * th + 2;
        break;
      case 1:  // left
        th = h.main - h.drop;
        tx = left - b - tw - 8;
        ty -= (th + 1) / 2 + h.above - 1;
        break;
      case kCentred:
        tx = left + (right - left - tw) / 2;
        // The original centres a stroked label's letters (the font metrics'
        // top to their bottom, less the descender) by half the room they
        // leave, plus one, rounded toward zero, less one: a label taller than
        // its button leaves less than none. Pressed in or not. The room is
        // measured on the face grown by the bevel less one pixel a side, so
        // that a bevel of 2 or more rounds a little room short of none down.
        if (capitalsCentred) {
          const auto [above, main] = letterMetrics(h);
          const int grown = std::max(b, 1) - 1;
          ty = top - grown + (bottom - top + 2 * grown - main + 1) / 2 - above - 1 + labelDown;
        } else if (bitmapCentred) {
          // The 8x8 letters by seven of their rows, the same way, on the
          // face grown by the whole bevel.
          ty = top - b + (bottom - top + 2 * b - 7 * ripBitmapScale(textStyle)) / 2 + labelDown;
        } else {
          ty -= (th + 1) / 2 + h.above;
        }
        break;
      case 3:  // right
        th = h.main - h.drop;
        tx = right + b + 7;
        ty -= (th + 1) / 2 + h.above - 1;
        break;
      case 4:  // below
        tx -= (tw + 1) / 2;
        ty = bottom - 2;
        break;
      default:  // the terminal leaves the label at the button's centre
        break;
    }
    if (s[kFlags2] & kLeftJustified)
      tx = left + 7;
    else if (s[kFlags2] & kRightJustified)
      tx = right - tw - 7;
    // A selected button's label colours are inverted where the label lies
    // beside it; inside it, the inversion of the whole button inverts them
    // back, unless the label is centred, whose colours are not pre-inverted.
    const bool inv = selected && ((s[kOrientation] != kCentred) != inside(whole, tx, ty));
    int fore = shown(s[kLabel], inv);
    const int back = shown(s[kLabelBack], inv), under = shown(s[kUnderline], inv);
    // The original terminal draws the label of a pressed-in title (no mouse
    // field) in its own colour, not inverted, where it would stand not
    // pressed in; one whose height counts the descender a pixel lower.
    if (selected && s[kOrientation] == kCentred && !(s[kFlags] & kMouseButton)) {
      fore = s[kLabel] & 0x0F;
      if (!capitalsCentred && !bitmapCentred) ++ty;
    }
    const int flags = s[kFlags];
    std::optional<RipBox> box;
    if (flags & kDropShadow) labelText(tx + 1, ty + 1, words, back, box);
    labelText(tx, ty, words, fore, box);

    if (!(flags & kMouseButton) || !((flags & kUnderlineHotKey) || (s[kFlags2] & kHighlightHotKey)))
      return box;
    size_t at = words.find(static_cast<char>(hotKey));
    if (at == std::string::npos) return box;
    const int hx = tx + ripTextWidth(textStyle, words.substr(0, at));
    const std::string key(1, static_cast<char>(hotKey));
    if (s[kFlags2] & kHighlightHotKey) {
      labelText(hx, ty, key, under, box);
      // The terminal draws the label letter by letter, the key in its own
      // colour: the letters after it lie over it where they meet.
      if (at + 1 < words.size())
        labelText(tx + ripTextAdvance(textStyle, words.substr(0, at + 1)), ty, words.substr(at + 1),
                  fore, box);
    }
    if ((flags & kUnderlineHotKey) && hotKey != 0xFF) {
      // A line a pixel high, three below the letters' bottom by the metrics
      // (the 8x8 letters' seventh row), as long as the key is wide less one
      // (seven of the 8x8 letters' eight columns). Under a key the terminal
      // takes for descending, lower by the font's descender, from the
      // metrics' whole height: a font and size whose letters it centres by
      // other metrics has that correction on the line under other keys only.
      const int scale = ripBitmapScale(textStyle);
      const auto [above, main] = letterMetrics(h);
      const bool drops = ripKeyDescends(static_cast<unsigned char>(hotKey));
      const int uy = textStyle.font == 0 ? ty + 7 * scale + 2 + (drops ? scale : 0)
                     : drops             ? ty + above + h.main + h.descender + 3
                                         : ty + above + main + 3;
      const int length = textStyle.font == 0 ? 7 * scale : ripTextWidth(textStyle, key) - 1;
      if (flags & kDropShadow) underline(hx + 1, uy + 1, length, back, box);
      underline(hx, uy, length, under, box);
    }
    return box;
  }
};

std::string escaped(const std::string& s) {
  std::string out;
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    if (c == '\\') {
      out += "\\\\";
    } else if (c >= 0x20 && c < 0x7F) {
      out += ch;
    } else {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

std::string boxText(const RipBox& b) {
  return std::to_string(b.x0) + "," + std::to_string(b.y0) + "," + std::to_string(b.x1) + "," +
         std::to_string(b.y1);
}

std::string point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// A point of a bevel band's row y: its middle, or where the label leaves the
// row free (a label beside or below the button may cross the band).
std::string bandPoint(const RipButtonDrawn& b, int y) {
  const int mid = (b.frame.x0 + b.frame.x1) / 2;
  if (!b.labelBox || !inside(*b.labelBox, mid, y)) return point(mid, y);
  const int leftEnd = b.labelBox->x0 - 1, rightStart = b.labelBox->x1 + 1;
  const int inner0 = b.frame.x0 + b.bevel,
            inner1 = b.frame.x1 - b.bevel;  // clear of the corners' seams
  if (leftEnd >= inner0) return point((inner0 + leftEnd) / 2, y);
  if (rightStart <= inner1) return point((rightStart + inner1) / 2, y);
  return point(mid, y);
}

}  // namespace

RipScene ripScene(const RipStream& stream, const IconSource& icons) {
  Builder builder{{}, icons, std::nullopt, {}, 15, {}};
  for (const RipCommand& command : stream.commands) {
    if (!command.known) continue;
    const std::vector<int>& v = command.numbers;
    if (command.name == "*") {
      builder.scene.shapes.clear();
      builder.scene.buttons.clear();
      builder.scene.texts.clear();
    } else if (command.name == "1K") {
      for (RipButtonDrawn& b : builder.scene.buttons) b.mouse.reset();
    } else if (command.name == "1B") {
      builder.style = v;
    } else if (command.name == "Y") {
      builder.textStyle = RipTextStyle{v[0], v[2]};
    } else if (command.name == "c") {
      builder.colour = v[0] & 0x0F;
    } else if (command.name == "@") {
      builder.text(v[0], v[1], command.text, builder.colour);
      if (std::optional<RipBox> box = textBox(builder.textStyle, v[0], v[1], command.text))
        builder.scene.texts.push_back({command.offset, *box});
    } else if (command.name == "1U") {
      builder.button(command);
    }
  }
  return std::move(builder.scene);
}

std::string ripButtonListing(const RipScene& scene) {
  std::string out;
  for (size_t n = 0; n < scene.buttons.size(); ++n) {
    const RipButtonDrawn& b = scene.buttons[n];
    out += std::to_string(n) + " offset=" + std::to_string(b.offset);
    out += " mouse=" + (b.mouse ? boxText(*b.mouse) : "-");
    out += " key=" + escaped(std::string(1, static_cast<char>(b.hotKey)));
    out += std::string(" selected=") + (b.selected ? "1" : "0");
    if (b.face) {
      out += " face=" + boxText(*b.face) + ":" + std::to_string(b.faceColour);
      out += " faceAt=" +
             point(b.face->x0 + (b.icon.empty() ? 1 : 0), b.face->y0 + (b.icon.empty() ? 1 : 0));
    } else {
      out += " face=- faceAt=-";
    }
    if (b.bevel > 0) {
      out += " frame=" + boxText(b.frame) + ":" + std::to_string(b.bright) + "," +
             std::to_string(b.dark) + "," + std::to_string(b.corner);
      // A band shown black leaves a row undrawn (see bevel): the top band's
      // inner one, the bottom band's outer one; a one-pixel band so shown
      // has only its side column.
      const int midY = (b.frame.y0 + b.frame.y1) / 2;
      const std::string top =
          b.bright == 0 && b.bevel == 1 ? point(b.frame.x0, midY) : bandPoint(b, b.frame.y0);
      const std::string bottom = b.dark != 0    ? bandPoint(b, b.frame.y1)
                                 : b.bevel == 1 ? point(b.frame.x1, midY)
                                                : bandPoint(b, b.frame.y1 - 1);
      out += " bevel=" + std::to_string(b.bevel) + " topAt=" + top + " bottomAt=" + bottom;
    } else {
      out += " frame=- bevel=0 topAt=- bottomAt=-";
    }
    out += " labelBox=" + (b.labelBox ? boxText(*b.labelBox) : "-");
    out += " icon=" + (b.icon.empty() ? std::string("-") : escaped(b.icon));
    out += " label=" + escaped(b.label) + "\n";
  }
  for (const RipTextDrawn& t : scene.texts)
    out += "text offset=" + std::to_string(t.offset) + " box=" + boxText(t.box) + "\n";
  return out;
}

}  // namespace plexbar
