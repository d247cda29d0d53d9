/*
 * Runs the generator for one menu over an in-memory file layer and gathers the exit status, the
 * console text and the display file. The configuration and the menu are then read through that
 * same layer, to give the page its settings and the parsed menu.
 */
#include "studio/preview.h"

#include "check/check_run.h"
#include "config/config_reader.h"
#include "driver/run.h"
#include "menu/menu_loader.h"
#include "platform/console.h"
#include "platform/path_lookup.h"
#include "studio/preview_file_system.h"

namespace plexbar {

Preview makePreview(FileSystem& dir, const MenuEntry& menu,
                    const std::optional<std::string>& configuration) {
  Preview preview;
  preview.menu = menu;
  PreviewFileSystem memory(dir, configuration);
  CapturingConsole console{&preview.console};
  // "--": a menu whose name starts with '-' is still a menu.
  preview.status = runPlexbar({"--", menu.name}, memory, console, Build::Dos);
  // With nothing written the display stays empty, which bannerFor takes as having no screens to
  // show.
  for (const auto& [name, bytes] : memory.written) {
    preview.displayName = name;
    preview.display = bytes;
  }

  std::string ignored;
  OutputSwitches switches;
  std::string bytes;
  // Without a readable configuration the settings keep their defaults.
  if (std::string path = findEntry(memory, kConfigurationName);
      !path.empty() && memory.readFile(path, &bytes).ok())
    applyConfiguration(bytes, preview.settings, switches);
  std::string menuBytes;
  if (memory.readFile(menu.file, &menuBytes, kMaxMenuFileBytes + 1).ok())
    parseCompiledMenu(menuBytes, &preview.compiled, &ignored);

  CapturingConsole report{&preview.check};
  preview.checkStatus = runCheck(memory, report, std::nullopt, menu.name);
  return preview;
}

}  // namespace plexbar
