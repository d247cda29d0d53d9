#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "picture/icon_image.h"
#include "picture/rip_parse.h"
#include "picture/rip_text.h"
#include "rip/rip_screen.h"

namespace plexbar {

// What the RIP commands a caller receives leave on a RIPscrip terminal's
// 640 by 350 screen, as shapes in EGA colours in drawing order, laid out as
// RIPtermJS lays them out, and the buttons drawn, for checking the picture
// against the terminal.

struct RipBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // inclusive
};

// Lines of pixels, each shifted from the one before, as a bevel's band or its
// diagonal seam, or the dots of a dotted line: line i lies at row (or
// column) at + i * step and covers from + i * grow0 to to + i * grow1,
// inclusive.
struct RipSlant {
  bool vertical = false;  // the lines are columns
  int at = 0, step = 1, lines = 0;
  int from = 0, to = 0, grow0 = 0, grow1 = 0;
};

// One thing drawn: a filled box, a slant, a text or an icon's image. Shapes
// wholly off the screen are not kept.
struct RipShape {
  enum Kind { Fill, Text, Image, Slant } kind = Fill;
  RipBox box;                        // Fill: the box; Text, Image: x0, y0 give the position
  int colour = 0;                    // Fill, Text, Slant
  RipTextStyle style;                // Text
  std::string text;                  // Text
  const IconImage* image = nullptr;  // Image, owned by the scene
  bool inverted = false;             // Image: every colour shown as its complement
  RipSlant slant;                    // Slant
};

struct RipButtonDrawn {
  uint32_t offset = 0;
  std::optional<RipBox> mouse;  // the terminal's mouse area, as it lists it
  int hotKey = 0;
  bool selected = false;
  std::optional<RipBox> face;  // nothing for an icon that is missing
  int faceColour = 0;
  int bevel = 0;  // 0: no bevel drawn
  RipBox frame;
  int bright = 0, dark = 0, corner = 0;  // as shown
  std::string icon;                      // the icon file asked for, "" for none
  std::string label;
  std::optional<RipBox> labelBox;  // where its label and hot-key mark may lie
};

// A text drawn by RIP_TEXT_XY: where its letters may lie.
struct RipTextDrawn {
  uint32_t offset = 0;
  RipBox box;
};

struct RipScene {
  std::vector<RipShape> shapes;
  std::vector<RipButtonDrawn> buttons;
  std::vector<RipTextDrawn> texts;
  std::map<std::string, IconImage> icons;  // by file name
};

// The bytes of an icon file by the name the terminal asks for, nullopt when
// there is none.
using IconSource = std::function<std::optional<std::string>(const std::string& fileName)>;

RipScene ripScene(const RipStream& stream, const IconSource& icons);

// The listing of the buttons drawn, one line per button, then of the texts,
// one line each; see plexview --help.
std::string ripButtonListing(const RipScene& scene);

}  // namespace plexbar
