#include "plexview/all_callers.h"

#include "config/levels.h"
#include "platform/console.h"
#include "platform/run_error.h"
#include "plexview/avatar.h"
#include "plexview/host_reader.h"
#include "plexview/output_file.h"
#include "plexview/png_output.h"
#include "plexview/route_report.h"

namespace {

const std::string kHelpLevels[] = {kNovice, kRegular, kExpert};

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

}  // namespace

std::string pictureName(int level, const std::string& help) {
  return lowerCase(levelName(level)) + "-" + lowerCase(help) + ".png";
}

std::vector<CallerPicture> writeAllCallers(FileSystem& fs, const std::string& display, const std::string& displayName,
                                           const std::string& dir, const std::string& keys) {
  std::vector<CallerPicture> pictures;
  for (int level : kDrawnLevels) {
    for (const std::string& help : kHelpLevels) {
      CallerPicture picture;
      picture.level = level;
      picture.help = help;
      try {
        Reading reading = readDisplayFile(display, Caller{level, help, keys});
        Screen screen;
        drawReceived(screen, reading.received, reading.from);
        picture.outcome = routeSummary(reading);
        picture.file = pictureName(level, help);
        writeOutputFile(fs, joinPath(dir, picture.file), screenPng(screen));
      } catch (const Refusal& refusal) {
        if (!picture.file.empty()) throw;  // the picture could not be written
        picture.failed = true;
        picture.outcome = refusal.message;
      }
      pictures.push_back(picture);
    }
  }
  writeOutputFile(fs, joinPath(dir, "index.html"), indexPage(displayName, keys, pictures));
  return pictures;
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
  for (const std::string& help : kHelpLevels) page += "<th>" + help + "</th>";
  page += "</tr>\n";
  for (size_t i = 0; i < pictures.size(); ++i) {
    const CallerPicture& p = pictures[i];
    if (i % 3 == 0) page += "<tr><th>" + std::string(levelName(p.level)) + "</th>";
    std::string label = std::string(levelName(p.level)) + ", " + p.help + ": " + html(p.outcome, true);
    if (p.failed) {
      page += "<td><figure><figcaption class=\"failed\">" + label + "</figcaption></figure></td>";
    } else {
      page += "<td><figure><a href=\"" + p.file + "\"><img src=\"" + p.file + "\" alt=\"" + levelName(p.level) +
              " " + p.help + "\"></a><figcaption>" + label + "</figcaption></figure></td>";
    }
    if (i % 3 == 2) page += "</tr>\n";
  }
  page += "</table>\n</body>\n</html>\n";
  return page;
}
