#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/settings.h"
#include "menu/compiled_menu.h"
#include "platform/file_system.h"

namespace plexbar {

// A compiled menu of the directory, for the page's list.
struct MenuEntry {
  std::string file;     // as in the directory: "main.mnu"
  std::string name;     // what plexbar is given: "main"
  std::string title;    // CP437
  std::string type;     // the colour group its header type selects: "N" ... "CH", or the number
  std::string problem;  // why it cannot be read; "" when it can
};

// Every .MNU of the directory, whatever the case of its name, by name.
std::vector<MenuEntry> listMenus(FileSystem& dir);

// The menu entry called `name`, nullopt when the directory has none: the
// only way a name from a request becomes a file.
std::optional<MenuEntry> findMenu(FileSystem& dir, const std::string& name);

// One generator run in memory, for a menu and the page's configuration.
struct Preview {
  MenuEntry menu;
  CompiledMenu compiled;
  std::string displayName;  // the display file the run would write
  std::string display;      // its bytes; empty when the run wrote none
  std::string console;      // the run's console lines
  int status = 0;           // the run's exit status
  Settings settings;        // the configuration as read, for the callers' help levels and RIP key
  std::string check;        // plexbar --check's report for the configuration and the menu
  int checkStatus = 0;
};

// Runs the generator as plexbar does, with `configuration` (CP437 bytes, or
// nullopt for the file on disk) in place of plexbars.cfg, writing nothing.
Preview makePreview(FileSystem& dir, const MenuEntry& menu,
                    const std::optional<std::string>& configuration);

// The configuration as the page shows it.
struct ConfigurationFile {
  bool exists = false;
  std::string name;       // as in the directory, or plexbars.cfg
  std::string bytes;      // CP437
  std::string version;    // a fingerprint of the bytes: what Save compares
  bool tooLarge = false;  // larger than the studio edits (256 KiB): not read, never saved over
};

// The largest configuration the studio edits.
constexpr size_t kMaxConfigurationBytes = 256 * 1024;

ConfigurationFile readConfigurationFile(FileSystem& dir);

enum class SaveOutcome { Saved, ChangedOnDisk, Refused };

// Writes the page's text (UTF-8, line ends as the browser sends them) over
// plexbars.cfg by the safe replace, with the file's own line ends (CR LF
// when it has them) and mode, unless the file's fingerprint is no longer
// `loadedVersion`. `message` says what happened.
SaveOutcome saveConfiguration(FileSystem& dir, const std::string& text,
                              const std::string& loadedVersion, std::string* message,
                              std::string* newVersion);

// plexbar's run for the menus given (all of them when empty), on disk:
// its console lines and exit status.
int generateOnDisk(FileSystem& dir, const std::vector<std::string>& menuNames,
                   std::string* console);

// A fingerprint of a file's bytes ("none" for no file).
std::string fingerprint(const std::optional<std::string>& bytes);

}  // namespace plexbar
