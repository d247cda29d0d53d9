#include "studio/preview.h"

#include "driver/run.h"
#include "platform/console.h"
#include "platform/path_lookup.h"
#include "studio/configuration_file.h"
#include "studio/preview_file_system.h"

namespace plexbar {

namespace {

// plexbars.cfg as it is on disk, read once for the run and its check; nullopt
// when there is none, or one that only the run's own reading tells right (a
// directory, a device, a file that fails or is larger than the studio edits).
std::optional<std::string> configurationOnDisk(FileSystem& dir) {
  std::string path = findEntry(dir, kConfigurationName);
  if (path.empty()) return std::nullopt;
  FileStat st = dir.stat(path);
  std::string bytes;
  if (st.isDirectory || st.special ||
      !dir.readFile(path, &bytes, kMaxConfigurationBytes + 1).ok() ||
      bytes.size() > kMaxConfigurationBytes)
    return std::nullopt;
  return bytes;
}

}  // namespace

Preview makePreview(FileSystem& dir, const MenuEntry& menu,
                    const std::optional<std::string>& configuration) {
  Preview preview;
  preview.menu = menu;
  if (menu.compiled) preview.compiled = *menu.compiled;
  std::optional<std::string> onDisk;
  if (!configuration) onDisk = configurationOnDisk(dir);
  HeldInputs held;
  held.configuration = configuration ? &*configuration : onDisk ? &*onDisk : nullptr;
  held.menu = menu.compiled.get();
  held.menuPath = menu.file;

  PreviewFileSystem memory(dir);
  CapturingConsole console{&preview.console};
  MenuRun run = generateMenu(menu.name, memory, console, Build::Dos, held);
  preview.status = run.status;
  preview.displayName = std::move(run.displayName);
  preview.display = std::move(run.display);
  preview.settings = run.settings;

  held.configurationRead = run.configurationRead.get();
  preview.checked = buildCheckReport(memory, std::nullopt, menu.name, &preview.report,
                                     &preview.checkFailure, held);
  return preview;
}

}  // namespace plexbar
