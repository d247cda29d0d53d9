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
// The original terminal's placeholder for a missing icon: light red, in
// letters about as small as the default font at its smallest.
constexpr int kPlaceholderColour = 12, kPlaceholderFont = 2, kPlaceholderSize = 4;
// Second style flags.
constexpr int kHighlightHotKey = 2, kLeftJustified = 8, kRightJustified = 16;
constexpr int kCentred = 2;

// Where a selected button is drawn, the terminal inverts every colour.
int shown(int colour, bool inverted) { return (inverted ? colour ^ 0x0F : colour) & 0x0F; }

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

  void fill(int x0, int y0, int x1, int y1, int c) {
    if (x1 < x0 || y1 < y0) return;
    scene.shapes.push_back(RipShape{RipShape::Fill, {x0, y0, x1, y1}, c, {}, "", nullptr, false});
  }

  void text(int x, int y, const std::string& s, int c) {
    if (!s.empty())
      scene.shapes.push_back(
          RipShape{RipShape::Text, {x, y, x, y}, c, textStyle, s, nullptr, false});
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

  const IconImage* icon(const std::string& fileName) {
    auto it = scene.icons.find(fileName);
    if (it != scene.icons.end()) return &it->second;
    std::optional<std::string> bytes = iconSource ? iconSource(fileName) : std::nullopt;
    std::optional<IconImage> image = bytes ? decodeIcon(*bytes) : std::nullopt;
    if (!image) return nullptr;
    return &scene.icons.emplace(fileName, std::move(*image)).first->second;
  }

  // A filled polygon as the terminal scans it: rows from the top vertex down
  // to, but not including, the bottom one, each run between crossings from the
  // next whole pixel after the left one to the last before the right one.
  void polygon(const std::vector<std::pair<int, int>>& points, int c) {
    int yMin = points[0].second, yMax = points[0].second;
    for (const auto& p : points) {
      yMin = std::min(yMin, p.second);
      yMax = std::max(yMax, p.second);
    }
    for (int y = yMin; y <= yMax; ++y) {
      std::vector<double> nodes;
      for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const int tx1 = points[j].first, ty1 = points[j].second, tx2 = points[i].first,
                  ty2 = points[i].second;
        if ((ty2 <= y && ty1 > y) || (ty1 <= y && ty2 > y))
          nodes.push_back(static_cast<double>(y - ty2) / (ty1 - ty2) * (tx1 - tx2) + tx2);
      }
      std::sort(nodes.begin(), nodes.end());
      for (size_t i = 0; i + 1 < nodes.size(); i += 2)
        fill(static_cast<int>(std::ceil(nodes[i])), y, static_cast<int>(std::floor(nodes[i + 1])),
             y, c);
    }
  }

  // The bevel's bands outside (left, top)-(right - 1, bottom - 1): the
  // top/left band in `bright`, the bottom/right one in `dark`, their
  // diagonal seams in the corner colour. The terminal draws no bevel in a
  // black corner colour. It fills each band as a polygon and outlines it in
  // the band's colour, except where that colour is black (`rawBright`,
  // `rawDark`: the style's colours before a selection inverts them): then
  // only the scanned inside is drawn (with the bottom band's outer row), which
  // lets the bottom band's inner row run one row higher. The outlines'
  // inner edges run along the face's top and bottom rows: a face hides them,
  // a button without one (its icon missing) shows them.
  void bevel(int left, int top, int right, int bottom, int b, int bright, int dark, int corner,
             int rawBright, int rawDark) {
    const int x0 = left - b, y0 = top - b, x1 = right + b - 1, y1 = bottom + b - 1;
    if (rawDark == 0) {
      polygon({{x1, y1},
               {x0, y1},
               {x0 + b, y1 - b},
               {x1 - b + 1, y1 - b},
               {x1 - b + 1, y0 + b},
               {x1, y0},
               {x1, y1}},
              dark);
      // RIPtermJS leaves the band's outer bottom row out; the original
      // terminal draws it.
      fill(x0, y1, x1, y1, dark);
    } else {
      fill(x0, bottom, x1, y1, dark);                   // the bottom band
      fill(right, y0, x1, y1, dark);                    // the right band
      fill(left, bottom - 1, right, bottom - 1, dark);  // its outline's inner edge
    }
    if (rawBright == 0) {
      polygon({{x0, y0},
               {x1, y0},
               {x1 - b, y0 + b},
               {x0 + b - 1, y0 + b},
               {x0 + b - 1, y1 - b},
               {x0, y1 - 1},
               {x0, y0}},
              bright);
    } else {
      for (int r = 0; r < b; ++r) {
        fill(x0, y0 + r, x1 - 1 - r, y0 + r, bright);  // a row of the top band
        fill(x0 + r, y0, x0 + r, y1 - 1 - r, bright);  // a column of the left band
      }
      fill(left - 1, top, right - 1, top, bright);  // its outline's inner edge
    }
    for (int r = 0; r < b; ++r) {
      fill(x0 + r, y0 + r, x0 + r, y0 + r, corner);
      fill(x1 - r, y0 + r, x1 - r, y0 + r, corner);
      fill(x0 + r, y1 - r, x0 + r, y1 - r, corner);
      fill(x1 - r, y1 - r, x1 - r, y1 - r, corner);
    }
  }

  void button(const RipCommand& command) {
    if (!style) return;  // the terminal draws no button before a style
    const std::vector<int>& s = *style;
    const int flags = s[kFlags];
    if (!(flags & (kClipboardButton | kIconButton | kPlainButton))) return;
    const std::vector<int>& v = command.numbers;
    int left = v[0], top = v[1], right = v[2], bottom = v[3];
    const bool selected = v[5] & 1;
    const int b = flags & kBevelEffect ? (s[kBevel] > 0 ? s[kBevel] : 1) : 0;

    RipButtonDrawn drawn;
    drawn.offset = command.offset;
    drawn.hotKey = v[4];
    drawn.selected = selected;
    drawn.label = shownLabel(command.label);

    const IconImage* image = nullptr;
    bool iconAsked = false;
    if (flags & kIconButton) {
      drawn.icon = iconFileName(command.icon);
      iconAsked = !drawn.icon.empty();
      if (iconAsked) image = icon(drawn.icon);
    }
    // The original terminal draws an icon button whose orientation is none
    // of RIPscrip's (0 to 4) as its icon alone: no label, only the icon
    // answering a click, the corners given ignored.
    if (iconAsked && s[kOrientation] > 4) {
      if (image)
        iconOnly(drawn, *image, left, top, s, selected, flags & kMouseButton);
      else
        missingIcon(drawn, left, top);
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
    // The whole button inverts when selected, and with it every colour in it.
    const RipBox whole{left - b, top - b, right + b - 1, bottom + b - 1};
    const bool inv = selected;

    // The terminal inverts the selected button's whole box once drawn; its
    // own shapes come here already inverted, so what it leaves undrawn (a
    // black bevel band's edge) shows what lay beneath it inverted.
    if (inv) scene.shapes.push_back(RipShape{RipShape::Invert, whole, 0, {}, "", nullptr, false});
    if (b > 0 && s[kCorner] != 0) {
      drawn.bevel = b;
      drawn.frame = whole;
      drawn.bright = shown(s[kBright], inv);
      drawn.dark = shown(s[kDark], inv);
      drawn.corner = shown(s[kCorner], inv);
      bevel(left, top, right, bottom, b, drawn.bright, drawn.dark, drawn.corner, s[kBright] & 0x0F,
            s[kDark] & 0x0F);
    }
    if (image) {
      scene.shapes.push_back(
          RipShape{RipShape::Image, {left, top, left, top}, 0, {}, "", image, inv});
      drawn.face = RipBox{left, top, right - 1, bottom - 1};
      drawn.faceColour = shown(image->at(0, 0), inv);
    } else if (!iconAsked) {
      drawn.face = RipBox{left, top, right - 1, bottom - 1};
      drawn.faceColour = shown(s[kSurface], inv);
      fill(left, top, right - 1, bottom - 1, drawn.faceColour);
    }
    drawn.labelBox =
        label(s, drawn.label, v[4], left, top, right, bottom, b, labelDown, whole, selected);

    if ((flags & kMouseButton) && (flags & (kClipboardButton | kIconButton | kPlainButton)))
      drawn.mouse = RipBox{left - b, top - b, right + b, bottom + b};
    scene.buttons.push_back(drawn);
  }

  // The icon at its own size, framed as the original terminal frames it:
  // two rings from one pixel outside the icon inwards (over the icon's own
  // edge), bright on the top and left, dark on the bottom and right, each
  // ring's corners in the corner colour.
  void iconOnly(RipButtonDrawn& drawn, const IconImage& image, int left, int top,
                const std::vector<int>& s, bool selected, bool mouse) {
    const int right = left + image.width, bottom = top + image.height;
    scene.shapes.push_back(
        RipShape{RipShape::Image, {left, top, left, top}, 0, {}, "", &image, selected});
    if (image.width > 2 && image.height > 2) {  // what the frame leaves of it
      drawn.face = RipBox{left + 1, top + 1, right - 2, bottom - 2};
      drawn.faceColour = shown(image.at(1, 1), selected);
    }
    if ((s[kFlags] & kBevelEffect) && s[kCorner] != 0) {
      drawn.bevel = 2;
      drawn.frame = RipBox{left - 1, top - 1, right, bottom};
      drawn.bright = shown(s[kBright], selected);
      drawn.dark = shown(s[kDark], selected);
      drawn.corner = shown(s[kCorner], selected);
      for (int r = 0; r < 2; ++r) {
        const int x0 = left - 1 + r, y0 = top - 1 + r, x1 = right - r, y1 = bottom - r;
        fill(x0, y0, x1, y0, drawn.bright);
        fill(x0, y0, x0, y1, drawn.bright);
        fill(x0, y1, x1, y1, drawn.dark);
        fill(x1, y0, x1, y1, drawn.dark);
        for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}})
          fill(x, y, x, y, drawn.corner);
      }
    }
    if (mouse) drawn.mouse = RipBox{left, top, right - 1, bottom - 1};
  }

  // What the original terminal draws for an icon file it lacks: a dotted
  // light red box 38 pixels high around "Button Icon NAME" and "not
  // available" in its own small letters (six pixels a letter). Nothing there
  // answers a click.
  void missingIcon(RipButtonDrawn& drawn, int left, int top) {
    const std::string first = "Button Icon " + drawn.icon, second = "not available";
    const int width = 6 * static_cast<int>(first.size());
    const RipBox box{left, top, left + width + 18, top + 37};
    // Each side is drawn from its start, lit on the third and fourth pixel of
    // every four: top left to right, right side down, bottom right to left,
    // left side up.
    const int w = box.x1 - box.x0, h = box.y1 - box.y0;
    for (int k = 0; k <= w; ++k) {
      if (k % 4 < 2) continue;
      fill(box.x0 + k, box.y0, box.x0 + k, box.y0, kPlaceholderColour);
      fill(box.x1 - k, box.y1, box.x1 - k, box.y1, kPlaceholderColour);
    }
    for (int k = 0; k <= h; ++k) {
      if (k % 4 < 2) continue;
      fill(box.x1, box.y0 + k, box.x1, box.y0 + k, kPlaceholderColour);
      fill(box.x0, box.y1 - k, box.x0, box.y1 - k, kPlaceholderColour);
    }
    const RipTextStyle small{kPlaceholderFont, kPlaceholderSize};
    const int x = left + 12;
    scene.shapes.push_back(RipShape{RipShape::Text,
                                    {x, top + 6, x, top + 6},
                                    kPlaceholderColour,
                                    small,
                                    first,
                                    nullptr,
                                    false});
    const int x2 = x + (width - 6 * static_cast<int>(second.size())) / 2 - 1;
    scene.shapes.push_back(RipShape{RipShape::Text,
                                    {x2, top + 20, x2, top + 20},
                                    kPlaceholderColour,
                                    small,
                                    second,
                                    nullptr,
                                    false});
    drawn.labelBox = RipBox{box.x0 + 1, box.y0 + 1, box.x1 - 1, box.y1 - 1};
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
        tx -= (tw + 1) / 2;
        // The original centres a stroked label's capitals (the font metrics'
        // top to the baseline) on the middle rounded down, a pixel above.
        if (h.baseline > 0 && !(s[kFlags] & kDescenderHeight))
          ty -= 2 + (h.baseline - h.above) / 2 + h.above -
                (selected && !(s[kFlags] & kMouseButton) ? 0 : (bottom - top) % 2);
        else
          ty -= (th + 1) / 2 + h.above;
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
    // field) in its own colour, not inverted, and a pixel lower, as if
    // pressed in with it.
    if (selected && s[kOrientation] == kCentred && !(s[kFlags] & kMouseButton)) {
      fore = s[kLabel] & 0x0F;
      ++ty;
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
    if (s[kFlags2] & kHighlightHotKey) labelText(hx, ty, key, under, box);
    if (flags & kUnderlineHotKey) {
      const int down = ripTextHeights(textStyle, key).drop > 0 ? 3 : 2;
      if (flags & kDropShadow) labelText(hx + 1, ty + down + 1, "_", back, box);
      labelText(hx, ty + down, "_", under, box);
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
  Builder builder{{}, icons, std::nullopt, {}, 15};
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
      out += " bevel=" + std::to_string(b.bevel) + " topAt=" + bandPoint(b, b.frame.y0) +
             " bottomAt=" + bandPoint(b, b.frame.y1);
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
