#include "plexview/all_callers.h"

#include "config/levels.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/run_error.h"
#include "reader/avatar.h"
#include "reader/host_reader.h"
#include "plexview/output_file.h"
#include "picture/png_output.h"
#include "picture/rip_parse.h"
#include "picture/icon_files.h"
#include "picture/rip_picture.h"
#include "reader/route_report.h"
#include "picture/rip_text.h"

namespace plexbar {

namespace {

const std::string kHelpLevels[] = {kNovice, kRegular, kExpert};
const std::string kRip = "RIP";

std::string lowerCase(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Text for the page; CP437 texts from the display file are converted first.
std::string html(const std::string& text, bool cp437 = false) {
  std::string out;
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

// One caller's screen into the directory. A reading refused is the
// picture's outcome; false, with `err`, when the picture cannot be made or
// written, which stops them all.
bool textPicture(FileSystem& fs, const std::string& display, const SectionNames& names, const std::string& dir,
                 const Caller& caller, CallerPicture* picture, std::string* err) {
  Reading reading;
  if (!readDisplayFile(display, caller, &reading, &picture->outcome)) {
    picture->failed = true;
    return true;
  }
  Screen screen;
  drawReceived(screen, reading.received, reading.from);
  picture->outcome = routeSummary(reading, names);
  picture->file = pictureName(caller.level, caller.help);
  std::string png;
  return screenPng(screen, &png, err) && writeOutputFile(fs, joinPath(dir, picture->file), png, err);
}

bool ripPicture(FileSystem& fs, const std::string& display, const std::string& displayName, const SectionNames& names,
                const std::string& dir, const Caller& caller, CallerPicture* picture, std::string* err) {
  Reading reading;
  if (!readDisplayFile(display, caller, &reading, &picture->outcome)) {
    picture->failed = true;
    return true;
  }
  picture->outcome = routeSummary(reading, names);
  if (reading.end != DisplayEnd::RipEndOfScene) {
    if (reading.end == DisplayEnd::EndOfDisplay) picture->outcome += ": no RIP section reached";
    return true;
  }
  RipStream stream = parseRip(reading.received, reading.from);
  if (!stream.problems.empty()) {
    picture->failed = true;
    picture->outcome = "byte " + std::to_string(stream.problems[0].offset) + ": " + printable(stream.problems[0].message);
  }
  picture->file = pictureName(caller.level, kRip);
  std::string svg;
  return loadRipFonts(err) && ripSvg(ripScene(stream, iconsBeside(fs, displayName)), &svg, err) &&
         writeOutputFile(fs, joinPath(dir, picture->file), svg, err);
}

}  // namespace

std::string pictureName(int level, const std::string& help) {
  return lowerCase(levelName(level)) + "-" + lowerCase(help) + (help == kRip ? ".svg" : ".png");
}

bool writeAllCallers(FileSystem& fs, const std::string& display, const std::string& displayName, const std::string& dir,
                     const std::string& keys, const std::string& ripKey, std::vector<CallerPicture>* pictures,
                     std::string* err) {
  pictures->clear();
  SectionNames names = sectionNames(display);
  for (int level : kDrawnLevels) {
    for (const std::string& help : kHelpLevels) {
      CallerPicture picture;
      picture.level = level;
      picture.help = help;
      if (!textPicture(fs, display, names, dir, Caller{level, help, keys}, &picture, err)) return false;
      pictures->push_back(picture);
    }
    if (ripKey.empty()) continue;
    CallerPicture picture;
    picture.level = level;
    picture.help = kRip;
    if (!ripPicture(fs, display, displayName, names, dir, Caller{level, kNovice, keys + ripKey}, &picture, err))
      return false;
    pictures->push_back(picture);
  }
  return writeOutputFile(fs, joinPath(dir, "index.html"), indexPage(displayName, keys, *pictures), err);
}

std::string indexPage(const std::string& displayName, const std::string& keys,
                      const std::vector<CallerPicture>& pictures) {
  std::string title = html(displayName) + ": what each caller sees";
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + title +
      "</title>\n<style>\n"
      "body { background: #202020; color: #e0e0e0; font-family: sans-serif; }\n"
      "table { border-collapse: collapse; }\n"
      "th, td { padding: 6px; vertical-align: top; text-align: left; }\n"
      "img { width: 360px; image-rendering: pixelated; display: block; }\n"
      "figure { margin: 0; }\n"
      "figcaption { font-size: small; margin-top: 4px; }\n"
      ".failed { color: #ff7070; }\n"
      "</style>\n</head>\n<body>\n<h1>" + title + "</h1>\n<p>Callers holding " +
      (keys.empty() ? std::string("no keys") : "the keys " + html(keys)) +
      "; a picture shows the screen when the display has ended.</p>\n<table>\n<tr><th>level</th>";
  bool rip = false;
  for (const CallerPicture& p : pictures) rip = rip || p.help == kRip;
  for (const std::string& help : kHelpLevels) page += "<th>" + help + "</th>";
  if (rip) page += "<th>" + kRip + "</th>";
  page += "</tr>\n";
  for (int level : kDrawnLevels) {
    page += "<tr><th>" + std::string(levelName(level)) + "</th>";
    for (const CallerPicture& p : pictures) {
      if (p.level != level) continue;
      std::string label = std::string(levelName(p.level)) + ", " + p.help + ": " + html(p.outcome, true);
      page += "<td><figure>";
      if (!p.file.empty())
        page += "<a href=\"" + p.file + "\"><img src=\"" + p.file + "\" alt=\"" + levelName(p.level) + " " + p.help +
                "\"></a>";
      page += std::string("<figcaption") + (p.failed ? " class=\"failed\"" : "") + ">" + label +
              "</figcaption></figure></td>";
    }
    page += "</tr>\n";
  }
  page += "</table>\n</body>\n</html>\n";
  return page;
}

}  // namespace plexbar
