#include "studio/caller_screens.h"

#include "plexview/avatar.h"
#include "plexview/host_reader.h"
#include "plexview/icon_files.h"
#include "plexview/png_output.h"
#include "plexview/rip_parse.h"
#include "plexview/rip_picture.h"
#include "plexview/rip_scene.h"
#include "plexview/rip_text.h"
#include "plexview/route_report.h"
#include "plexview/screen.h"

namespace plexbar {

bool drawCallerScreen(FileSystem& dir, const Preview& preview, int level, const std::string& help,
                      const std::string& keys, bool rip, CallerScreen* screen, std::string* err) {
  *screen = CallerScreen{};
  if (preview.display.empty()) {
    screen->outcome = "no display file: the run wrote none";
    screen->failed = true;
    return true;
  }
  Caller caller{level, help, keys};
  if (rip && caller.keys.find(preview.settings.RIPKEY) == std::string::npos) caller.keys += preview.settings.RIPKEY;
  Reading reading;
  if (!readDisplayFile(preview.display, caller, &reading, &screen->outcome)) {
    screen->failed = true;
    return true;
  }
  screen->outcome = routeSummary(reading, sectionNames(preview.display));
  if (!rip || reading.end != DisplayEnd::RipEndOfScene) {
    if (rip) screen->outcome += ": no RIP section reached; the caller is shown the text screen";
    Screen drawn;
    drawReceived(drawn, reading.received, reading.from);
    screen->mediaType = "image/png";
    return screenPng(drawn, &screen->picture, err);
  }
  RipStream stream = parseRip(reading.received, reading.from);
  if (!stream.problems.empty()) {
    screen->failed = true;
    screen->outcome = "byte " + std::to_string(stream.problems[0].offset) + ": " + printable(stream.problems[0].message);
  }
  if (!loadRipFonts(err)) return false;
  RipScene scene = ripScene(stream, iconsBeside(dir, preview.displayName));
  for (const RipButtonDrawn& b : scene.buttons) {
    if (!b.mouse) continue;
    ClickableButton button{b.mouse->x0, b.mouse->y0, b.mouse->x1, b.mouse->y1, b.label, "", b.hotKey};
    for (const RipCommand& command : stream.commands)
      if (command.offset == b.offset) button.hostCommand = command.hostCommand;
    screen->buttons.push_back(button);
  }
  screen->mediaType = "image/svg+xml";
  return ripSvg(scene, &screen->picture, err);
}

}  // namespace plexbar
