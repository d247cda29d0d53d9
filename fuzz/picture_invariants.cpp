/*
 * Runs RIPscrip bytes through the parser, the scene builder and the PNG writer, and returns the
 * first rule found broken as text, or "" when all hold. checkRipPicture hands the parsed stream to
 * ripScene, which gets its icon bytes from iconFile. checkShape then tests the shapes one by one
 * before ripPng draws the scene.
 */
#include "fuzz/picture_invariants.h"

#include <optional>

#include "picture/rip_parse.h"
#include "picture/rip_picture.h"
#include "picture/rip_scene.h"
#include "picture/rip_text.h"

namespace plexbar {

namespace {

// A 32 by 32 icon in stripes of every colour.
std::string stripedIcon() {
  std::string icon = {31, 0, 31, 0};
  // A row is four planes of four bytes, so 512 bytes follow the header. Only the low four bits of
  // row choose the pattern, so rows 16 to 31 repeat rows 0 to 15.
  for (int row = 0; row < 32; ++row)
    for (int plane = 0; plane < 4; ++plane)
      for (int column = 0; column < 4; ++column)
        icon += static_cast<char>((row >> plane) & 1 ? 0xF0 >> column : 0x0F << column);
  return icon;
}

std::optional<std::string> iconFile(const std::string& name) {
  static const std::string striped = stripedIcon();
  if (name == "MAIL.ICN") return striped;
  if (name == "TEXT.ICN") return std::string("RIP icon file\r\n");
  // Half of 516 bytes is 258: the header is whole, but the planes stop inside row 15.
  if (name == "CUT.ICN") return striped.substr(0, striped.size() / 2);
  return std::nullopt;
}

bool onScreen(int x, int y) {
  return x >= 0 && y >= 0 && x < kRipScreenWidth && y < kRipScreenHeight;
}

std::string checkShape(const RipShape& s, const RipScene& scene) {
  switch (s.kind) {
    case RipShape::Fill:
      if (!onScreen(s.box.x0, s.box.y0) || !onScreen(s.box.x1, s.box.y1) || s.box.x1 < s.box.x0 ||
          s.box.y1 < s.box.y0)
        return "a box kept beyond the screen";
      return "";
    case RipShape::Slant: {
      const RipSlant& l = s.slant;
      // Vertical lines are placed by x and run along y; the others the reverse.
      const int across = l.vertical ? kRipScreenWidth : kRipScreenHeight;
      const int along = l.vertical ? kRipScreenHeight : kRipScreenWidth;
      if (l.lines < 1 || l.step == 0) return "a slant of no lines";
      const int last = l.lines - 1;
      // Position and both ends change by a fixed amount per line, so when the first and last line
      // pass, those between do too. A line may stick out of the screen as long as part of its
      // length lies within it.
      for (int i : {0, last}) {
        const int at = l.at + i * l.step, from = l.from + i * l.grow0, to = l.to + i * l.grow1;
        if (at < 0 || at >= across || to < 0 || from >= along || to < from)
          return "a slant's end line beyond the screen";
      }
      return "";
    }
    case RipShape::Image:
      // Matched by address: an equal copy held elsewhere does not count.
      for (const auto& [name, image] : scene.icons)
        if (&image == s.image) return "";
      return "an image the scene does not hold";
    case RipShape::Text: return "";
  }
  return "a shape of no kind";
}

}  // namespace

std::string checkRipPicture(const std::string& bytes) {
  static const bool fonts = [] {
    std::string err;
    return loadRipFonts(&err);
  }();
  (void)fonts;  // without the fonts, stroked letters draw as nothing

  const RipStream stream = parseRip(bytes, {});
  if (stream.commands.size() + stream.problems.size() > bytes.size())
    return "more commands and problems than bytes";
  // The range test must come before the byte is read.
  for (const RipCommand& c : stream.commands)
    if (c.offset >= bytes.size() || bytes[c.offset] != '|') return "a command not at its '|'";

  const RipScene scene = ripScene(stream, iconFile);
  // A command draws a few shapes at most: a button its bevel's eight slants,
  // its face or icon, five texts of its label, or a placeholder of eight
  // slants and two texts.
  if (scene.shapes.size() > 20 * stream.commands.size())
    return "more shapes than the commands draw";
  if (scene.buttons.size() > stream.commands.size()) return "more buttons than commands";
  for (const RipShape& s : scene.shapes)
    if (std::string problem = checkShape(s, scene); !problem.empty()) return problem;
  for (const RipButtonDrawn& b : scene.buttons)
    if (b.mouse && (b.mouse->x1 < b.mouse->x0 || b.mouse->y1 < b.mouse->y0))
      return "a mouse area the wrong way round";

  std::string png, err;
  if (!ripPng(scene, &png, &err)) return "no PNG: " + err;
  if (png.compare(0, 8, "\x89PNG\r\n\x1A\n") != 0) return "the PNG lacks its signature";
  return "";
}

}  // namespace plexbar
