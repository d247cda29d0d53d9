#pragma once
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "studio/studio_model.h"

namespace plexbar {

// A RIP button a caller can click, in screen pixels.
struct ClickableButton {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::string label;        // CP437
  std::string hostCommand;  // what the terminal sends the host
  int hotKey = 0;
};

// One caller's screen as the existing pictures draw it: the AVATAR screen as
// a PNG, the RIP screen as the cairo PNG with the icons of the directory
// (the PNG: cairo's SVG took ten times as long).
struct CallerScreen {
  std::string picture;  // "" when the caller is shown none, or only cells
  // A text screen: its 80 by 25 cells, a character and an attribute byte
  // each, row by row, for the page to draw with fontSheet's glyphs.
  std::string cells;
  std::string mediaType;  // image/png, or "" when there is no picture
  bool rip = false;       // a RIP screen was drawn
  int rowsDrawn = -1;     // a RIP screen: its pixel rows down to the last not all black
  std::string outcome;    // where the caller ended up, or why the reading failed (CP437)
  bool failed = false;
  std::vector<ClickableButton> buttons;
};

// Pictures by what the caller's terminal received: an edit changes the
// screens of some callers only, and the others are not drawn again. Icons
// are read from the directory, so a change on disk clears it. Safe to share
// between threads.
struct PictureCache {
  void clear();
  std::optional<CallerScreen> find(const std::string& key);
  void keep(const std::string& key, const CallerScreen& screen);

 private:
  std::mutex mutex_;
  std::map<std::string, CallerScreen> pictures_;
};

// The screen of a caller of `level` with `help` and `keys`; with `rip` a RIP
// caller, who holds the configuration's RIP key too. False, with `err`, when
// a picture library fails. Callers may draw at once from several threads.
// A text screen comes as cells only unless `textPicture` asks for its PNG.
bool drawCallerScreen(FileSystem& dir, const Preview& preview, int level, const std::string& help,
                      const std::string& keys, bool rip, bool textPicture, PictureCache& cache,
                      CallerScreen* screen, std::string* err);

// The text screens' glyphs and colours as the pictures draw them, for the
// page to draw cells with: the 256 characters in white on black from the top
// left, 80 to a row (rows 1 to 4); in row 6 a full block in each of the 16
// colours; in row 7 a blank on each of the 8 backgrounds.
bool fontSheet(std::string* png, std::string* err);

}  // namespace plexbar
