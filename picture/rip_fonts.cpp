/*
 * Finds and loads the stroke fonts for RIP pictures once per process and keeps them, or the reason
 * they failed, in file-level variables. BGI fonts come from a folder the user named or else from
 * the first search folder that holds any; without a named folder, Hershey fonts stand in when the
 * search finds none. A folder must be named before loadRipFonts runs, and ripFonts may be called
 * only after that has returned true. ripFontsUsed describes the outcome at any point, even before
 * loading.
 */
#include "picture/rip_fonts.h"

#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/path_lookup.h"
#include "platform/real_file_system.h"
#include "platform/run_error.h"

namespace plexbar {
namespace {

// The .CHR files of fonts 1 to 10, as RIPterm's FONTS folder names them.
constexpr const char* kChrNames[kRipFonts] = {"",         "TRIP.CHR", "LITT.CHR", "SANS.CHR",
                                              "GOTH.CHR", "SCRI.CHR", "SIMP.CHR", "TSCR.CHR",
                                              "LCOM.CHR", "EURO.CHR", "BOLD.CHR"};
// The largest of Borland's has 17 kB; the format cannot address beyond 64 kB
// of strokes.
constexpr size_t kMaxChrFile = 1 << 17;

// The Hershey design nearest each stroked font, fonts 1 to 10: triplex,
// small, sans serif, gothic, script, simplex, triplex script, complex,
// European and bold.
constexpr const char* kHersheyNames[kRipFonts] = {"",          "rowmant", "rowmans", "futural",
                                                  "gothiceng", "scripts", "rowmans", "scriptc",
                                                  "rowmand",   "futuram", "timesrb"};
// Where the package hershey-fonts-data puts them; the largest has 40 kB.
constexpr char kHersheyDir[] = "/usr/share/hershey-fonts/";
constexpr size_t kMaxHersheyFile = 1 << 20;

// An empty `dir` gives the bare name, not a path from the root.
std::string joined(const std::string& dir, const std::string& name) {
  return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

// The folder of `dir` that holds .CHR files: itself or its FONTS folder
// (as a RIPterm folder keeps them); "" when neither holds any.
std::string chrFolder(FileSystem& fs, const std::string& dir) {
  for (const std::string& folder : {dir, findEntry(fs, joined(dir, "FONTS"))}) {
    if (folder.empty()) continue;
    // One font file is enough to choose the folder; readChrFonts then insists on the whole set.
    // Font 0 has no file, so the count starts at 1.
    for (int font = 1; font < kRipFonts; ++font)
      if (!findEntry(fs, joined(folder, kChrNames[font])).empty()) return folder;
  }
  return "";
}

bool readChrFonts(FileSystem& fs, const std::string& folder, RipFonts* fonts, std::string* err) {
  for (int font = 1; font < kRipFonts; ++font) {
    const std::string wanted = joined(folder, kChrNames[font]);
    const std::string path = findEntry(fs, wanted);
    if (path.empty()) {
      *err = wanted + ": not there, though the folder holds other BGI stroke fonts";
      return false;
    }
    std::string bytes, why;
    IoStatus read = fs.readFile(path, &bytes, kMaxChrFile);
    if (!read.ok()) {
      *err = path + ": " + ioFailureCause(read);
      return false;
    }
    if (!readChrFont(bytes, &fonts->chr[static_cast<size_t>(font)], &why)) {
      *err = path + ": " + why;
      return false;
    }
  }
  // Set only after every font has been read, so `bgi` never marks a partial set. On failure, fonts
  // read so far remain in `fonts`, and loadRipFonts discards the object.
  fonts->bgi = true;
  fonts->folder = folder;
  return true;
}

bool readHersheyFonts(FileSystem& fs, RipFonts* fonts, std::string* err) {
  for (int font = 1; font < kRipFonts; ++font) {
    // The path is used as spelled, without the findEntry lookup the .CHR files get.
    const std::string path = std::string(kHersheyDir) + kHersheyNames[font] + ".jhf";
    std::string text, why;
    IoStatus read = fs.readFile(path, &text, kMaxHersheyFile);
    if (!read.ok()) why = ioFailureCause(read);
    // `why` carries the cause of either failure, the reading or the parsing, into the one message
    // below.
    if (read.ok() && readHersheyFont(text, &fonts->hershey[static_cast<size_t>(font)], &why))
      continue;
    *err = "no BGI stroke fonts (.CHR) found (" + fonts->searched +
           "), and the Hershey font standing in for them cannot be read (the package "
           "hershey-fonts-data holds it): " +
           path + ": " + why;
    return false;
  }
  return true;
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Set once, before the fonts are loaded.
std::string namedFolder;
std::once_flag loadOnce;
std::unique_ptr<RipFonts> loaded;
std::string loadError;

}  // namespace

std::vector<std::string> ripFontSearch() {
  std::vector<std::string> dirs;
  // The order is the precedence: the program's own variable, then the user's data folder, then the
  // shared ones.
  if (std::string own = environment("PLEXVIEW_FONTS"); !own.empty()) dirs.push_back(own);
  std::string home = environment("XDG_DATA_HOME");
  if (home.empty() && !environment("HOME").empty())
    home = joined(environment("HOME"), ".local/share");
  if (!home.empty()) dirs.push_back(joined(home, "plexview/fonts"));
  std::string shared = environment("XDG_DATA_DIRS");
  if (shared.empty()) shared = "/usr/local/share:/usr/share";
  // Empty entries are skipped: "/a::/b" gives the folders under /a and /b. After the last entry
  // `at` becomes size + 1, which ends the loop.
  for (size_t at = 0; at <= shared.size();) {
    size_t colon = shared.find(':', at);
    if (colon == std::string::npos) colon = shared.size();
    if (colon > at) dirs.push_back(joined(shared.substr(at, colon - at), "plexview/fonts"));
    at = colon + 1;
  }
  return dirs;
}

bool readRipFonts(FileSystem& fs, const std::string& named, const std::vector<std::string>& search,
                  RipFonts* fonts, std::string* err) {
  // A named folder is final: if it is missing or has no fonts, loading fails rather than turning
  // to the search folders or Hershey.
  if (!named.empty()) {
    FileStat dir = fs.stat(named);
    if (!dir.exists || !dir.isDirectory) {
      *err = named + ": " + (dir.exists ? "not a directory" : "no such directory") +
             " (--fonts names the folder of the BGI stroke fonts, *.CHR)";
      return false;
    }
    const std::string folder = chrFolder(fs, named);
    if (folder.empty()) {
      *err = named + ": no BGI stroke fonts (TRIP.CHR, LITT.CHR, ...) in it or in its FONTS folder";
      return false;
    }
    return readChrFonts(fs, folder, fonts, err);
  }
  for (const std::string& dir : search) {
    const std::string folder = chrFolder(fs, dir);
    // The first folder with any .CHR file settles the matter. If its set is incomplete that is an
    // error, and later folders are not tried.
    if (!folder.empty()) return readChrFonts(fs, folder, fonts, err);
    fonts->searched += (fonts->searched.empty() ? "" : ", ") + dir;
  }
  return readHersheyFonts(fs, fonts, err);
}

void nameRipFontFolder(const std::string& dir) { namedFolder = dir; }

bool loadRipFonts(std::string* err) {
  // A failure is kept as well: later calls do not read the disk again but return the same error.
  // The named folder is read only here, so naming one afterwards has no effect.
  std::call_once(loadOnce, [] {
    auto fonts = std::make_unique<RipFonts>();
    RealFileSystem fs;
    if (readRipFonts(fs, namedFolder, ripFontSearch(), fonts.get(), &loadError))
      loaded = std::move(fonts);
  });
  if (!loaded) *err = loadError;
  return loaded != nullptr;
}

// Dereferences the pointer unchecked, so it is null here until a load has succeeded.
const RipFonts& ripFonts() { return *loaded; }

std::string ripFontsUsed() {
  if (!loaded) return "no fonts";
  if (loaded->bgi) return "the BGI stroke fonts of " + loaded->folder;
  return "Hershey's strokes, which differ from a RIPscrip terminal's letters: no BGI stroke "
         "fonts (.CHR) found in " +
         loaded->searched + " (plexview --fonts DIR)";
}

}  // namespace plexbar
