// The colours --check names are the colours a caller sees: each colour
// keyword is set, the SYSOP screen drawn as plexview draws it (the RIP
// picture as the original terminal draws it), and the colour found at the
// element --check names is the one it names.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

#include "check/check_report.h"
#include "config/colours.h"
#include "config/config_check.h"
#include "config/keywords.h"
#include "driver/run.h"
#include "menu/menu_file.h"
#include "picture/rip_fonts.h"
#include "picture/rip_parse.h"
#include "picture/rip_picture.h"
#include "picture/rip_scene.h"
#include "reader/avatar.h"
#include "reader/host_reader.h"
#include "testsupport/fake_console.h"
#include "testsupport/fake_file_system.h"

namespace plexbar {
namespace {

// A menu of the header type, with options SYSOP sees.
std::string menuOfType(uint16_t type) {
  MenuDescription menu;
  menu.type = type;
  menu.title = "MAIN MENU";
  for (const char* text : {"Read mail", "Post a message", "Files", "Goodbye"}) {
    OptionDescription& o = menu.options.emplace_back();
    o.command = 120;
    o.level = 2;
    o.text = text;
  }
  return menuFileBytes(menu);
}

// What one configuration line did, as --check says, and the display file a
// run writes with it.
struct Made {
  Setting setting;
  std::string display;
};

Made make(const std::string& line, uint16_t type) {
  FakeFileSystem fs;
  fs.addFile("plexbars.cfg", line + "\r\n");
  fs.addFile("MAIN.MNU", menuOfType(type));
  Made made;
  CheckReport report;
  CheckFailure failure;
  EXPECT_TRUE(buildCheckReport(fs, std::nullopt, std::nullopt, &report, &failure));
  if (report.lines.size() == 1 && report.lines[0].did.size() == 1)
    made.setting = report.lines[0].did[0];
  std::string console;
  FakeConsole captured{&console};
  EXPECT_EQ(runPlexbar({"main"}, fs, captured, Build::Dos), 0) << console;
  made.display = fs.contentsOf("MAIN.BBS").value_or("");
  return made;
}

Reading readAs(const std::string& display, const std::string& keys) {
  Reading reading;
  std::string err;
  EXPECT_TRUE(readDisplayFile(display, Caller{Level::SYSOP, kNovice, keys}, &reading, &err)) << err;
  return reading;
}

// The EGA palette the picture is drawn in.
constexpr uint32_t kEga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                               0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                               0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The RIP picture a caller holding the RIP key sees, as colour numbers.
struct Picture {
  RipScene scene;
  std::vector<int> pixels;  // 640 by 350
  int at(int x, int y) const { return pixels[static_cast<size_t>(y * kRipScreenWidth + x)]; }
  // How many pixels of the box have the colour.
  int count(const RipBox& b, int colour) const {
    int n = 0;
    for (int y = b.y0; y <= b.y1; ++y)
      for (int x = b.x0; x <= b.x1; ++x) n += at(x, y) == colour;
    return n;
  }
};

cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length) {
  auto* png = static_cast<std::string_view*>(closure);
  if (png->size() < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, png->data(), length);
  png->remove_prefix(length);
  return CAIRO_STATUS_SUCCESS;
}

Picture ripPicture(const std::string& display) {
  // Labels are measured and drawn with the fonts: the terminal's own, as
  // the source tree holds them.
  static const bool fonts = [] {
    nameRipFontFolder(std::string(PLEXBAR_SOURCE_DIR) + "/third_party/RIPtermJS/fonts");
    std::string err;
    EXPECT_TRUE(loadRipFonts(&err)) << err;
    return true;
  }();
  (void)fonts;
  Reading reading = readAs(display, "R");
  Picture p;
  p.scene = ripScene(parseRip(reading.received, reading.from),
                     [](const std::string&) { return std::nullopt; });
  std::string png, err;
  EXPECT_TRUE(ripPng(p.scene, &png, &err)) << err;
  std::string_view rest = png;
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readPng, &rest);
  EXPECT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  p.pixels.assign(kRipScreenWidth * kRipScreenHeight, -1);
  for (int y = 0; data && y < kRipScreenHeight; ++y) {
    for (int x = 0; x < kRipScreenWidth; ++x) {
      uint32_t argb;
      std::memcpy(&argb, data + y * stride + 4 * x, 4);
      for (int c = 0; c < 16; ++c)
        if ((argb & 0xFFFFFF) == kEga[c])
          p.pixels[static_cast<size_t>(y * kRipScreenWidth + x)] = c;
    }
  }
  cairo_surface_destroy(s);
  return p;
}

// The buttons of the picture by what they are: the header's frame (no
// label, not pressed in), its panel (no label, pressed in), the first title
// bar (pressed in, a label) and the first option button (one answers a
// click).
struct Parts {
  const RipButtonDrawn* frame = nullptr;
  const RipButtonDrawn* panel = nullptr;
  const RipButtonDrawn* title = nullptr;
  const RipButtonDrawn* option = nullptr;
};

Parts partsOf(const RipScene& scene) {
  Parts parts;
  for (const RipButtonDrawn& b : scene.buttons) {
    const RipButtonDrawn** slot = b.mouse       ? &parts.option
                                  : !b.selected ? &parts.frame
                                  : b.labelBox  ? &parts.title
                                                : &parts.panel;
    if (!*slot) *slot = &b;
  }
  return parts;
}

int middle(int a, int b) { return (a + b) / 2; }

// Each element of the RIP screen, and the colour the picture shows there.
// For the letters: the colour most of them are drawn in.
std::map<int, std::function<int(const Picture&, const Parts&)>> elements() {
  auto letters = [](const Picture& p, const RipButtonDrawn& b) {
    std::map<int, int> counts;
    for (int colour = 0; colour < 16; ++colour)
      if (colour != b.faceColour) counts[p.count(*b.labelBox, colour)] = colour;
    return counts.rbegin()->second;
  };
  return {
      {kRipButtonText, [=](const Picture& p, const Parts& s) { return letters(p, *s.option); }},
      {kRipButtonShadow,
       [](const Picture& p, const Parts& s) {
         return p.at(middle(s.option->frame.x0, s.option->frame.x1), s.option->frame.y1);
       }},
      {kRipButtonInvShadow,
       [](const Picture& p, const Parts& s) {
         return p.at(middle(s.option->frame.x0, s.option->frame.x1), s.option->frame.y0);
       }},
      {kRipButtonCol,
       [](const Picture& p, const Parts& s) {
         return p.at(s.option->face->x0 + 1, s.option->face->y0 + 1);
       }},
      // The panel's edges right and left, clear of the buttons on it.
      {kRipInvShadow,
       [](const Picture& p, const Parts& s) {
         return p.at(s.panel->frame.x1, middle(s.panel->frame.y0, s.panel->frame.y1));
       }},
      {kRipNormalShadow,
       [](const Picture& p, const Parts& s) {
         return p.at(s.panel->frame.x0, middle(s.panel->frame.y0, s.panel->frame.y1));
       }},
      {kRipBackground,
       [](const Picture& p, const Parts& s) {
         return p.at(s.panel->face->x1 - 1, s.panel->face->y1 - 1);
       }},
      {kRipMenuFore,
       [](const Picture& p, const Parts& s) {
         return p.at(s.frame->face->x0 + 1, s.frame->face->y0 + 1);
       }},
      {kRipMenuNormalShadow,
       [](const Picture& p, const Parts& s) {
         return p.at(s.frame->frame.x0, middle(s.frame->frame.y0, s.frame->frame.y1));
       }},
      {kRipMenuInvShadow,
       [](const Picture& p, const Parts& s) {
         return p.at(s.frame->frame.x1, middle(s.frame->frame.y0, s.frame->frame.y1));
       }},
      {kRipHeaderText, [=](const Picture& p, const Parts& s) { return letters(p, *s.title); }},
      {kRipHeaderColor,
       [](const Picture& p, const Parts& s) {
         return p.at(s.title->face->x0 + 1, s.title->face->y0 + 1);
       }},
  };
}

TEST(ColoursShown, EveryRipColourKeywordAsTheCallerSeesIt) {
  const auto shownAt = elements();
  for (const Keyword& k : kKeywords) {
    if (k.kind != KeywordKind::RipColour) continue;
    // Colours none of the defaults nearby has, held or shown.
    for (int value : {4, 2}) {
      const std::string line = std::string(k.name) + " " + std::to_string(value);
      Made made = make(line, static_cast<uint16_t>(k.subject));
      ASSERT_GE(made.setting.ripColour, 0) << line;
      Picture picture = ripPicture(made.display);
      Parts parts = partsOf(picture.scene);
      ASSERT_TRUE(parts.frame && parts.panel && parts.title && parts.option) << line;
      EXPECT_EQ(shownAt.at(k.field)(picture, parts), made.setting.ripColour)
          << line << ": --check says " << made.setting.text;
      EXPECT_EQ(
          made.setting.text.substr(made.setting.text.rfind(": ") + 2),
          colourName(made.setting.ripColour) + " (" + std::to_string(made.setting.ripColour) + ")")
          << line;
    }
  }
}

// Text colours where the name could mislead: a background of 8 or more is
// the low background blinking, never a bright one.
TEST(ColoursShown, TextColoursWithTheBlinkBit) {
  // The cell that shows each: found by what it holds.
  struct Case {
    const char* line;
    const char* named;  // what --check says
    std::function<bool(const Screen&, int row, int column)> element;
  } cases[] = {
      {"NHEADER $9E", "N header: yellow on blue, blinking",
       [](const Screen& s, int r, int c) {
         return c + 3 < kScreenColumns && s.at(r, c).character == 'M' &&
                s.at(r, c + 1).character == 'A' && s.at(r, c + 2).character == 'I';
       }},
      {"NLBACK $F1", "N option texts: blue on light grey, blinking",
       [](const Screen& s, int r, int c) {
         return c > 0 && s.at(r, c - 1).character == 'R' && s.at(r, c).character == 'e' &&
                s.at(r, c + 1).character == 'a';
       }},
      {"NOPTBACK $C4", "N title symbol: red on red, blinking",
       [](const Screen& s, int r, int c) { return s.at(r, c).character == 0xFE; }},
      {"NBACKGROUND 12", "N panel: black on red, blinking",
       [](const Screen& s, int r, int c) {
         return c + 1 < kScreenColumns && s.at(r, c).character == 'V' &&
                s.at(r, c + 1).character == 'o';
       }},
  };
  for (const Case& c : cases) {
    Made made = make(c.line, 0);
    EXPECT_EQ(made.setting.text, c.named);
    Reading reading = readAs(made.display, "");
    Screen screen;
    drawReceived(screen, reading.received, reading.from);
    int found = -1;
    for (int r = 0; r < kScreenRows && found < 0; ++r)
      for (int col = 0; col < kScreenColumns && found < 0; ++col)
        if (c.element(screen, r, col)) found = screen.at(r, col).attribute;
    ASSERT_GE(found, 0) << c.line;
    EXPECT_EQ(found, made.setting.attribute) << c.line;
    EXPECT_EQ(attributeInWords(static_cast<uint8_t>(found)),
              std::string(c.named).substr(std::string(c.named).find(": ") + 2))
        << c.line;
  }
}

}  // namespace
}  // namespace plexbar
