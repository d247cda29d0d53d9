/*
 * Turns a caller's level, help and keys into what the terminal shows. viewCaller reads the display
 * file, and the result becomes either text cells, with a PNG on request, or a RIP picture with its
 * clickable buttons. The reading is repeated for each request; what is cached is the drawing, in a
 * PictureCache whose mutex guards its map. A true result with `failed` set reports trouble with
 * the caller's screen, while false means that drawing or encoding a picture failed.
 */
#include "studio/caller_screens.h"

#include "picture/caller_view.h"
#include "picture/host_text_samples.h"
#include "picture/png_output.h"
#include "picture/rip_picture.h"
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
  // The copy is made while the lock is held, so a later clear() cannot pull it away from the
  // caller.
  return it->second;
}

void PictureCache::keep(const std::string& key, const CallerScreen& screen) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A full map is emptied rather than trimmed: the 513th picture then stands alone in it. No
  // record of use is needed, and the price is redrawing.
  if (pictures_.size() >= kMostPictures) pictures_.clear();
  pictures_[key] = screen;
}

bool fontSheet(std::string* png, std::string* err) {
  Screen sheet;
  // Character 200, for example, lands in row 2, column 40, both counted from 0.
  for (int c = 0; c < 256; ++c)
    sheet.at(c / kScreenColumns, c % kScreenColumns) = Cell{static_cast<uint8_t>(c), 0x0F};
  for (int colour = 0; colour < 16; ++colour)
    sheet.at(5, colour) = Cell{0xDB, static_cast<uint8_t>(colour)};
  // The background colour sits in the attribute's high four bits: colour 7 gives 0x70.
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
  CallerView view;
  if (!viewCaller(preview.display, Caller{level, help, keys}, rip ? preview.settings.RIPKEY : "",
                  &view, &screen->outcome)) {
    screen->failed = true;
    return true;
  }
  std::string outcome = routeSummary(view.reading, sectionNames(preview.display));
  // The host's texts as plexview --rip shows them: "2 Uploads", not "[A] [N]".
  if (view.rip) {
    std::vector<std::string> samples = fillSampleText(view.commands, HostTextSamples{});
    if (!samples.empty()) outcome += "; labels with sample host text: " + joinSamples(samples);
  }
  // The same received bytes can be drawn as RIP, as a text PNG or as cells alone, so the letter in
  // front keeps those results apart.
  std::string key = (view.rip ? "R" : textPicture ? "P" : "T") + view.reading.received;
  if (std::optional<CallerScreen> kept = cache.find(key)) {
    *screen = *kept;
    // The outcome belongs to this caller's route, not to the picture: two callers can receive the
    // same bytes by different routes.
    screen->outcome = outcome;
    return true;
  }
  screen->outcome = outcome;
  if (!view.rip) {
    if (rip) screen->outcome += ": no RIP section reached; the caller is shown the text screen";
    for (const Cell& cell : view.screen.cells) {
      screen->cells += static_cast<char>(cell.character);
      screen->cells += static_cast<char>(cell.attribute);
    }
    if (textPicture) {
      screen->mediaType = "image/png";
      if (!screenPng(view.screen, &screen->picture, err)) return false;
    }
    if (!rip) cache.keep(key, *screen);
    return true;
  }
  // Problems do not end the work here: the picture is still drawn below, and the first problem
  // replaces the route as the outcome.
  if (!view.commands.problems.empty()) {
    screen->failed = true;
    screen->outcome = firstRipProblem(view.commands);
  }
  RipScene scene;
  if (!drawRipScene(dir, preview.displayName, view.commands, &scene, err)) return false;
  for (const RipButtonDrawn& b : scene.buttons) {
    if (!b.mouse) continue;
    ClickableButton button{b.mouse->x0, b.mouse->y0, b.mouse->x1, b.mouse->y1,
                           b.label,     "",          b.hotKey};
    // A drawn button and the command that made it share an offset, which is how the button gets
    // the text its click sends.
    for (const RipCommand& command : view.commands.commands)
      if (command.offset == b.offset) button.hostCommand = command.hostCommand;
    screen->buttons.push_back(button);
  }
  screen->mediaType = "image/png";
  screen->rip = true;
  if (!ripPng(scene, &screen->picture, err, &screen->rowsDrawn)) return false;
  // A screen with problems names their offsets in this display file.
  if (!screen->failed) cache.keep(key, *screen);
  return true;
}

}  // namespace plexbar
