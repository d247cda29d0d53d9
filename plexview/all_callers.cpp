/*
 * Draws one display file as many callers see it and writes the pictures with an index page into a
 * directory. writeAllCallers goes through the drawn levels and, within each, the help levels,
 * adding a RIP caller when a RIP key is given. For each one callerPicture reads the display, draws
 * and crops the screen, writes it and fills a CallerPicture record. The index is built last from
 * those records, so it links only to pictures already written. A refused reading becomes a failed
 * record and the run goes on; a picture that cannot be drawn or written ends it.
 */
#include "plexview/all_callers.h"

#include <algorithm>
#include <cstdio>

#include "config/levels.h"
#include "picture/caller_view.h"
#include "picture/host_text_samples.h"
#include "picture/png_output.h"
#include "picture/rip_picture.h"
#include "platform/cp437.h"
#include "platform/output_file.h"
#include "reader/route_report.h"
#include "rip/rip_screen.h"

namespace plexbar {

namespace {

// The order is also the column order of the index: records are collected in it, and the page's
// headings are made from the same array.
const std::string kHelpLevels[] = {kNovice, kRegular, kExpert};
// Takes the place of a help level in CallerPicture::help; comparing with it picks the .svg ending,
// the extra column and the thumbnail's size.
const std::string kRip = "RIP";

std::string lowerCase(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Text for the page; CP437 texts from the display file are converted first.
std::string html(const std::string& text, bool cp437 = false) {
  std::string out;
  // Conversion comes before escaping: the bytes of a multi-byte UTF-8 character are all 0x80 or
  // above, so they reach the default branch and pass unchanged.
  for (char c : cp437 ? cp437ToUtf8(text) : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Where the caller ends up, as a sysop says it.
std::string seen(const Reading& reading, const SectionNames& names) {
  // Tested before the section, because a caller sent to another menu may have no section and would
  // otherwise be reported as seeing no menu.
  if (reading.end == DisplayEnd::AlternativeMenu)
    return "the menu \"" + printable(reading.alternativeMenu) + "\" instead";
  if (!reading.section) return "no menu";
  auto it = names.find(*reading.section);
  return it == names.end() ? "the section at byte " + std::to_string(*reading.section)
                           : "the " + it->second + " menu";
}

// The cells that show something (a character, or a background other than
// black), one cell of border around them, in the picture's pixels: nine by
// sixteen to a cell.
CallerPicture::Area drawnArea(const Screen& screen) {
  // The bounds start inside out, so the first drawn cell sets all four, and bottom still at -1
  // afterwards means that no cell was drawn.
  int top = kScreenRows, bottom = -1, left = kScreenColumns, right = -1;
  for (int r = 0; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenColumns; ++c) {
      const Cell& cell = screen.at(r, c);
      // The mask 0x70 looks at the background colour alone: a space with attribute 0x1F counts as
      // drawn, one with 0x0F as blank.
      bool blank = (cell.character == ' ' || cell.character == 0 || cell.character == 0xFF) &&
                   (cell.attribute & 0x70) == 0;
      if (blank) continue;
      top = std::min(top, r);
      bottom = std::max(bottom, r);
      left = std::min(left, c);
      right = std::max(right, c);
    }
  // An area of width 0 makes the index say "nothing drawn" instead of showing a thumbnail.
  if (bottom < 0) return {};
  // The border stops at the screen's edge. With cells drawn in rows 2 to 4 and columns 5 to 9, the
  // border gives rows 1 to 5 and columns 4 to 10, so the area is x 36, y 16, width 63, height 80.
  top = std::max(top - 1, 0);
  left = std::max(left - 1, 0);
  bottom = std::min(bottom + 1, kScreenRows - 1);
  right = std::min(right + 1, kScreenColumns - 1);
  return {left * 9, top * 16, (right - left + 1) * 9, (bottom - top + 1) * 16};
}

// What a RIP scene draws other than black, with a few pixels of border, on
// the RIP screen. A text's extent is taken wide: eight pixels to a
// character and a line's height.
CallerPicture::Area drawnArea(const RipScene& scene) {
  int left = kRipScreenWidth, top = kRipScreenHeight, right = -1, bottom = -1;
  // Widens the bounds by a box whose corners may come in either order.
  auto take = [&](int x0, int y0, int x1, int y1) {
    left = std::min(left, std::min(x0, x1));
    top = std::min(top, std::min(y0, y1));
    right = std::max(right, std::max(x0, x1));
    bottom = std::max(bottom, std::max(y0, y1));
  };
  for (const RipShape& s : scene.shapes) {
    // A fill in colour 0 is skipped, since it would stretch the crop over background that shows
    // nothing.
    if (s.kind == RipShape::Fill && s.colour != 0) take(s.box.x0, s.box.y0, s.box.x1, s.box.y1);
    if (s.kind == RipShape::Text && !s.text.empty())
      take(s.box.x0, s.box.y0, s.box.x0 + 8 * static_cast<int>(s.text.size()), s.box.y0 + 16);
    if (s.kind == RipShape::Image && s.image)
      take(s.box.x0, s.box.y0, s.box.x0 + s.image->width, s.box.y0 + s.image->height);
  }
  for (const RipButtonDrawn& b : scene.buttons)
    take(b.frame.x0, b.frame.y0, b.frame.x1, b.frame.y1);
  if (bottom < 0) return {};
  // Left and top are clamped first because they are the lower limits for right and bottom. That
  // keeps the width and height at 1 or more even for a shape beyond the right edge: bounds of 700
  // to 710 become 639 to 639. The ends are inclusive, hence the + 1 below.
  left = std::clamp(left - 4, 0, 639);
  top = std::clamp(top - 4, 0, 349);
  right = std::clamp(right + 4, left, 639);
  bottom = std::clamp(bottom + 4, top, 349);
  return {left, top, right - left + 1, bottom - top + 1};
}

// One caller's screen into the directory: the text screen, or with
// `ripKey` the RIP screen. A reading refused is the picture's outcome; false,
// with `err`, when the picture cannot be made or written, which stops them
// all.
bool callerPicture(FileSystem& fs, const std::string& display, const std::string& displayName,
                   const SectionNames& names, const std::string& dir, const Caller& caller,
                   const std::string& ripKey, CallerPicture* picture, std::string* err) {
  CallerView view;
  // True is returned although the reading failed, so that the other callers are still drawn;
  // `file` stays empty and the index shows only the reason.
  if (!viewCaller(display, caller, ripKey, &view, &picture->outcome)) {
    picture->failed = true;
    return true;
  }
  picture->outcome = routeSummary(view.reading, names);
  picture->sees = seen(view.reading, names);
  // An empty key is what selects the text screen; the RIP branch below is reached only with a key.
  if (ripKey.empty()) {
    picture->crop = drawnArea(view.screen);
    picture->file = pictureName(caller.level, caller.help);
    std::string png;
    return screenPng(view.screen, &png, err) &&
           writeOutputFile(fs, joinPath(dir, picture->file), png, err);
  }
  // The caller held the RIP key but there is no RIP picture. This is no failure: the record keeps
  // an empty `file`, and only a display read to its end gets the added note, as a caller sent to
  // another menu is already explained by the route.
  if (!view.rip) {
    if (view.reading.end == DisplayEnd::EndOfDisplay) {
      picture->outcome += ": no RIP section reached";
      picture->sees += ", as text: no RIP menu";
    }
    return true;
  }
  // Malformed commands do not stop the drawing. The first problem replaces the route as the
  // outcome, and the picture is still written.
  if (!view.commands.problems.empty()) {
    picture->failed = true;
    picture->outcome = firstRipProblem(view.commands);
  }
  picture->file = pictureName(caller.level, kRip);
  // Done before drawRipScene, which draws from the same commands, and after the outcome may have
  // been replaced, so that the note is kept in both cases.
  if (!fillSampleText(view.commands, HostTextSamples{}).empty())
    picture->outcome += "; labels with sample host text";
  RipScene scene;
  std::string svg;
  if (!drawRipScene(fs, displayName, view.commands, &scene, err)) return false;
  picture->crop = drawnArea(scene);
  return ripSvg(scene, &svg, err) && writeOutputFile(fs, joinPath(dir, picture->file), svg, err);
}

}  // namespace

std::string pictureName(int level, const std::string& help) {
  return lowerCase(levelName(level)) + "-" + lowerCase(help) + (help == kRip ? ".svg" : ".png");
}

bool writeAllCallers(FileSystem& fs, const std::string& display, const std::string& displayName,
                     const std::string& dir, const std::string& keys, const std::string& ripKey,
                     std::vector<CallerPicture>* pictures, std::string* err) {
  // On a false return the vector holds the records finished before the failure, without the
  // failing one, and no index has been written by this run.
  pictures->clear();
  SectionNames names = sectionNames(display);
  for (int level : kDrawnLevels) {
    for (const std::string& help : kHelpLevels) {
      CallerPicture picture;
      picture.level = level;
      picture.help = help;
      // The empty string in the place of ripKey asks for the text screen, even when a RIP key was
      // given for the run.
      if (!callerPicture(fs, display, displayName, names, dir, Caller{level, help, keys}, "",
                         &picture, err))
        return false;
      pictures->push_back(picture);
    }
    if (ripKey.empty()) continue;
    CallerPicture picture;
    picture.level = level;
    picture.help = kRip;
    // The display is read with NOVICE help, while the record says RIP, which decides the file name
    // and the column.
    if (!callerPicture(fs, display, displayName, names, dir, Caller{level, kNovice, keys}, ripKey,
                       &picture, err))
      return false;
    pictures->push_back(picture);
  }
  return writeOutputFile(fs, joinPath(dir, "index.html"), indexPage(displayName, keys, *pictures),
                         err);
}

namespace {

// A picture cut to what was drawn: a box of the area's proportions, the
// picture scaled and moved inside it (in percent, so that the box takes any
// width).
std::string thumbnail(const CallerPicture& p, int pictureWidth, int pictureHeight) {
  CallerPicture::Area a =
      p.crop.width ? p.crop : CallerPicture::Area{0, 0, pictureWidth, pictureHeight};
  auto percent = [](double part, double whole) {
    char buf[32];
    snprintf(buf, sizeof buf, "%.3f%%", 100.0 * part / whole);
    return std::string(buf);
  };
  // The percentages refer to the box, whose height follows from its aspect ratio, so the scale is
  // the same both ways. For a 720 by 400 picture and an area at 36, 16 of 63 by 80, the image is
  // 1142.857% wide and moved by -57.143% and -20.000%.
  return "<a class=\"shot\" href=\"" + p.file +
         "\" style=\"aspect-ratio: " + std::to_string(a.width) + " / " + std::to_string(a.height) +
         "\"><img src=\"" + p.file + "\" alt=\"" + levelName(p.level) + " " + p.help +
         "\" style=\"width: " + percent(pictureWidth, a.width) + "; left: -" +
         percent(a.x, a.width) + "; top: -" + percent(a.y, a.height) + "\"></a>";
}

}  // namespace

std::string indexPage(const std::string& displayName, const std::string& keys,
                      const std::vector<CallerPicture>& pictures) {
  bool rip = false;
  for (const CallerPicture& p : pictures) rip = rip || p.help == kRip;
  // The 3 is the number of entries in kHelpLevels and has to change with it, or the figures no
  // longer stand under their headings.
  const int columns = rip ? 4 : 3;
  std::string title = html(displayName) + ": what each caller sees";
  // thumbnail relies on two of these rules: .shot must be positioned, for the image's percentages
  // to be taken of it, and must hide its overflow, for the crop to show.
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
      title +
      "</title>\n<style>\n"
      "body { background: #202020; color: #e0e0e0; font-family: sans-serif; margin: 16px; }\n"
      "h1 { font-size: 1.4em; margin: 0 0 4px; }\n"
      "p { margin: 0 0 16px; }\n"
      ".grid { display: grid; grid-template-columns: 7em repeat(" +
      std::to_string(columns) +
      ", minmax(0, 1fr)); gap: 14px 12px; align-items: start; }\n"
      ".head { font-weight: bold; position: sticky; top: 0; background: #202020; padding: 4px 0; "
      "}\n"
      ".level { font-weight: bold; padding-top: 4px; }\n"
      "figure { margin: 0; }\n"
      ".shot { display: block; position: relative; overflow: hidden; width: 100%; background: "
      "#000; }\n"
      ".shot img { position: absolute; display: block; image-rendering: pixelated; }\n"
      ".blank { display: block; padding: 10px; background: #000; color: #808080; font-size: 13px; "
      "}\n"
      "figcaption { font-size: 13px; margin-top: 4px; line-height: 1.3; }\n"
      "details { font-size: 12px; color: #a0a0a0; }\n"
      "summary { cursor: pointer; }\n"
      ".failed { color: #ff7070; }\n"
      "</style>\n</head>\n<body>\n<h1>" +
      title + "</h1>\n<p>Callers holding " +
      (keys.empty() ? std::string("no keys") : "the keys " + html(keys)) +
      "; each picture shows what was drawn when the display had ended (click it for the whole "
      "screen).</p>\n"
      "<div class=\"grid\">\n<div class=\"head\">Callers</div>";
  for (const std::string& help : kHelpLevels) page += "<div class=\"head\">" + help + " help</div>";
  if (rip) page += "<div class=\"head\">RIP callers</div>";
  page += "\n";
  // The grid fills its cells in sequence, so a level needs one record for each heading, failed
  // ones included; a missing record would pull the next level's cells into this row.
  for (int level : kDrawnLevels) {
    page += "<div class=\"level\">" + std::string(levelName(level)) + "</div>";
    for (const CallerPicture& p : pictures) {
      if (p.level != level) continue;
      std::string who = std::string(levelName(p.level)) + " callers, " +
                        (p.help == kRip ? "RIP" : p.help + " help");
      page += "<figure>";
      // A record without a file gets neither link nor image, only the caption below.
      if (!p.file.empty() && !p.crop.width)
        page += "<a class=\"blank\" href=\"" + p.file + "\">nothing drawn</a>";
      else if (!p.file.empty())
        page += p.help == kRip ? thumbnail(p, kRipScreenWidth, kRipScreenHeight)
                               : thumbnail(p, 720, 400);
      page += std::string("<figcaption") + (p.failed ? " class=\"failed\"" : "") + ">" + who + ": ";
      // Outcome and sees may carry CP437 text from the display, such as a menu's name, so both are
      // converted as well as escaped.
      page += p.failed ? html(p.outcome, true)
                       : "see " + html(p.sees, true) + "<details><summary>route</summary>" +
                             html(p.outcome, true) + "</details>";
      page += "</figcaption></figure>";
    }
    page += "\n";
  }
  page += "</div>\n</body>\n</html>\n";
  return page;
}

}  // namespace plexbar
