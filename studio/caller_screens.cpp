#include "studio/caller_screens.h"

#include "picture/icon_files.h"
#include "picture/png_output.h"
#include "picture/rip_parse.h"
#include "picture/rip_picture.h"
#include "picture/rip_scene.h"
#include "picture/rip_text.h"
#include "reader/avatar.h"
#include "reader/host_reader.h"
#include "reader/route_report.h"
#include "reader/screen.h"

namespace plexbar {

namespace {

constexpr size_t kMostPictures = 512;

}  // namespace

void PictureCache::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  pictures_.clear();
}

std::optional<CallerScreen> PictureCache::find(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = pictures_.find(key);
  if (it == pictures_.end()) return std::nullopt;
  return it->second;
}

void PictureCache::keep(const std::string& key, const CallerScreen& screen) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (pictures_.size() >= kMostPictures) pictures_.clear();
  pictures_[key] = screen;
}

bool fontSheet(std::string* png, std::string* err) {
  Screen sheet;
  for (int c = 0; c < 256; ++c)
    sheet.at(c / kScreenColumns, c % kScreenColumns) = Cell{static_cast<uint8_t>(c), 0x0F};
  for (int colour = 0; colour < 16; ++colour)
    sheet.at(5, colour) = Cell{0xDB, static_cast<uint8_t>(colour)};
  for (int colour = 0; colour < 8; ++colour)
    sheet.at(6, colour) = Cell{' ', static_cast<uint8_t>(colour << 4)};
  return screenPng(sheet, png, err);
}

bool drawCallerScreen(FileSystem& dir, const Preview& preview, int level, const std::string& help,
                      const std::string& keys, bool rip, bool textPicture, PictureCache& cache,
                      CallerScreen* screen, std::string* err) {
  *screen = CallerScreen{};
  if (preview.display.empty()) {
    screen->outcome = "no display file: the run wrote none";
    screen->failed = true;
    return true;
  }
  Caller caller{level, help, keys};
  if (rip && caller.keys.find(preview.settings.RIPKEY) == std::string::npos)
    caller.keys += preview.settings.RIPKEY;
  Reading reading;
  if (!readDisplayFile(preview.display, caller, &reading, &screen->outcome)) {
    screen->failed = true;
    return true;
  }
  std::string outcome = routeSummary(reading, sectionNames(preview.display));
  bool ripShown = rip && reading.end == DisplayEnd::RipEndOfScene;
  std::string key = (ripShown ? "R" : textPicture ? "P" : "T") + reading.received;
  if (std::optional<CallerScreen> kept = cache.find(key)) {
    *screen = *kept;
    screen->outcome = outcome;
    return true;
  }
  screen->outcome = outcome;
  if (!ripShown) {
    if (rip) screen->outcome += ": no RIP section reached; the caller is shown the text screen";
    Screen drawn;
    drawReceived(drawn, reading.received, reading.from);
    for (const Cell& cell : drawn.cells) {
      screen->cells += static_cast<char>(cell.character);
      screen->cells += static_cast<char>(cell.attribute);
    }
    if (textPicture) {
      screen->mediaType = "image/png";
      if (!screenPng(drawn, &screen->picture, err)) return false;
    }
    if (!rip) cache.keep(key, *screen);
    return true;
  }
  RipStream stream = parseRip(reading.received, reading.from);
  if (!stream.problems.empty()) {
    screen->failed = true;
    screen->outcome = "byte " + std::to_string(stream.problems[0].offset) + ": " +
                      printable(stream.problems[0].message);
  }
  if (!loadRipFonts(err)) return false;
  RipScene scene = ripScene(stream, iconsBeside(dir, preview.displayName));
  for (const RipButtonDrawn& b : scene.buttons) {
    if (!b.mouse) continue;
    ClickableButton button{b.mouse->x0, b.mouse->y0, b.mouse->x1, b.mouse->y1,
                           b.label,     "",          b.hotKey};
    for (const RipCommand& command : stream.commands)
      if (command.offset == b.offset) button.hostCommand = command.hostCommand;
    screen->buttons.push_back(button);
  }
  screen->mediaType = "image/png";
  screen->rip = true;
  if (!ripPng(scene, &screen->picture, err)) return false;
  // A screen with problems names their offsets in this display file.
  if (!screen->failed) cache.keep(key, *screen);
  return true;
}

}  // namespace plexbar
