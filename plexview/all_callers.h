#pragma once
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace plexbar {

// One caller's picture among all of them.
struct CallerPicture {
  int level = 0;
  std::string help;     // NOVICE, REGULAR, EXPERT, or RIP for a RIP caller
  std::string file;     // the picture's name inside the directory; "" when none was made
  std::string outcome;  // where the caller ended up, or why the reading failed
  std::string sees;     // the same for a sysop: "the EXPERT menu", "the menu "TWIT" instead"
  bool failed = false;
  // The part of the picture that holds what was drawn, in pixels; the whole
  // picture when `crop.width` is 0.
  struct Area {
    int x = 0, y = 0, width = 0, height = 0;
  } crop;
};

// The picture file name of a level and help level: "normal-novice.png",
// "normal-rip.svg".
std::string pictureName(int level, const std::string& help);

// Reads the display file as a caller of every drawn privilege level and help
// level holding `keys` would, and writes into `dir` one picture of each
// caller's screen and an index.html showing them side by side with their
// labels. With `ripKey` set, also a RIP caller's screen per level, holding
// that key as well. A caller whose reading fails gets no picture, and the
// index says why; a RIP picture with malformed commands is kept but marked.
// False, with `err`, when a picture cannot be drawn or written: the pictures
// written so far stay.
bool writeAllCallers(FileSystem& fs, const std::string& display, const std::string& displayName,
                     const std::string& dir, const std::string& keys, const std::string& ripKey,
                     std::vector<CallerPicture>* pictures, std::string* err);

// The index page for the pictures: for each caller a thumbnail of what was
// drawn, a caption for the sysop, and the route's detail on demand.
std::string indexPage(const std::string& displayName, const std::string& keys,
                      const std::vector<CallerPicture>& pictures);

}  // namespace plexbar
