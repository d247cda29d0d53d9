#pragma once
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
// a PNG, the RIP screen as the cairo SVG with the icons of the directory.
struct CallerScreen {
  std::string picture;       // "" when the caller is shown none
  std::string mediaType;     // image/png or image/svg+xml
  std::string outcome;       // where the caller ended up, or why the reading failed (CP437)
  bool failed = false;
  std::vector<ClickableButton> buttons;
};

// The screen of a caller of `level` with `help` and `keys`; with `rip` a RIP
// caller, who holds the configuration's RIP key too. False, with `err`, when
// a picture library fails.
bool drawCallerScreen(FileSystem& dir, const Preview& preview, int level, const std::string& help,
                      const std::string& keys, bool rip, CallerScreen* screen, std::string* err);

}  // namespace plexbar
