#pragma once
#include <optional>
#include <string>

#include "platform/file_system.h"
#include "studio/preview.h"

namespace plexbar {

// plexbar --check for the page, as JSON: the configuration (the page's text
// in place of plexbars.cfg, or the file) line by line, and the menu on the
// callers' screens when it can be read. A menu that cannot be read leaves
// the configuration checked all the same, and says why.
struct PageCheck {
  std::string report;       // plexbar --check --json's document
  std::string menuProblem;  // why the menu cannot be read (CP437); "" when it can, or none asked
  std::string ripKey;       // the configuration's RIP key
};

// The configuration alone (a directory without menus).
PageCheck checkForPage(FileSystem& dir, const std::optional<std::string>& configuration);
// The check the preview's run made; when its menu cannot be read, the
// configuration alone, with the menu's problem.
PageCheck checkForPage(FileSystem& dir, const std::optional<std::string>& configuration,
                       const Preview& preview);

// One banner over the callers' screens: what keeps them from being shown,
// and what to do. Empty cause: nothing does.
struct Banner {
  std::string cause;  // CP437
  std::string next;
};

// Why there are no screens: no menu in the directory (`preview` null), a
// menu that cannot be read, a run that wrote no display file.
Banner bannerFor(const std::string& dirName, const Preview* preview, const PageCheck& check);

}  // namespace plexbar
