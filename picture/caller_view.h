#pragma once
#include <string>
#include <vector>

#include "picture/rip_parse.h"
#include "picture/rip_scene.h"
#include "platform/file_system.h"
#include "reader/avatar.h"
#include "reader/host_reader.h"
#include "reader/screen.h"

namespace plexbar {

// What one caller sees of a display file: plexview's screen, the gallery's
// pictures and the studio's screens are all this.
struct CallerView {
  Reading reading;  // the route the host took and the bytes the terminal received
  // A RIP caller who reached the RIP section: the terminal drew the RIPscrip
  // commands received. Any other caller sees the text screen.
  bool rip = false;
  RipStream commands;             // with `rip`: the commands, with their problems
  Screen screen;                  // without: the 80 by 25 text screen
  std::vector<ScreenNote> notes;  // what drawing the text screen came upon
};

// Reads `display` as the host does for `caller`. With `ripKey` set, a RIP
// caller, who holds that key as well. False, with `err` naming the byte
// ("byte 17: ..."), when the host's reading is refused.
bool viewCaller(const std::string& display, const Caller& caller, const std::string& ripKey,
                CallerView* view, std::string* err);

// The first of the commands' problems, printable: "byte 17: ...".
std::string firstRipProblem(const RipStream& commands);

// The RIP screen the commands draw, with the icons beside the display file
// `displayName` in `fs`, the letters in the fonts loadRipFonts reads (from
// the folder nameRipFontFolder named, if any). False, with `err`, when the
// stroked fonts cannot be read. Threads may draw at once.
bool drawRipScene(FileSystem& fs, const std::string& displayName, const RipStream& commands,
                  RipScene* scene, std::string* err);

}  // namespace plexbar
