#pragma once
#include <array>
#include <string>
#include <vector>

#include "config/settings.h"
#include "picture/chr_font.h"
#include "picture/hershey_font.h"
#include "platform/file_system.h"

namespace plexbar {

// The fonts RIP pictures draw letters with. Fonts 1 to 10 are the BGI
// stroke fonts a RIPscrip terminal draws (TRIP.CHR, LITT.CHR, ... in its
// FONTS folder), read from the first of these folders that holds them:
//   1. the folder named with --fonts (and only it, when named);
//   2. $PLEXVIEW_FONTS;
//   3. ${XDG_DATA_HOME:-~/.local/share}/plexview/fonts;
//   4. plexview/fonts in each of ${XDG_DATA_DIRS:-/usr/local/share:/usr/share}.
// A folder also counts when its FONTS folder holds them, so a RIPterm folder
// will do. The .CHR files carry Borland's copyright and are not shipped;
// where none are found, the letters are Hershey's strokes, which take about
// the room of the terminal's letters but not their shapes.

// The kRipFonts fonts by number, 0 (the 8x8 bitmap font, built in) unused.
struct RipFonts {
  bool bgi = false;      // the .CHR fonts; otherwise the Hershey ones
  std::string folder;    // where the .CHR fonts were read
  std::string searched;  // where they were looked for, when not found
  std::array<ChrFont, kRipFonts> chr;
  std::array<HersheyFont, kRipFonts> hershey;
};

// Reads the fonts from the folder `named` (when not "") or else the first
// of `search` that holds them, else Hershey's; false, saying why, as
// loadRipFonts.
bool readRipFonts(FileSystem& fs, const std::string& named, const std::vector<std::string>& search,
                  RipFonts* fonts, std::string* err);

// The folder --fonts names; only a call before the fonts are loaded counts.
void nameRipFontFolder(const std::string& dir);

// The folders searched, in order, when none is named.
std::vector<std::string> ripFontSearch();

// Loads the fonts the first time it is called, for good: threads may call it
// at once. False, saying why, when a named folder or one found holds fonts
// that cannot be read, or when neither kind can be read.
bool loadRipFonts(std::string* err);

// The fonts loaded; only after loadRipFonts succeeded.
const RipFonts& ripFonts();

// What the letters are drawn with, for saying so: "the BGI stroke fonts of
// DIR", or the Hershey strokes and where .CHR files were looked for.
std::string ripFontsUsed();

}  // namespace plexbar
