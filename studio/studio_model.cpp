/*
 * Lists the compiled menus of a directory, previews one in memory, reads and saves the
 * configuration, and generates display files. A preview runs plexbar over a PreviewFileSystem,
 * which collects the files written, while generateOnDisk runs it over the directory itself. Saving
 * relies on a fingerprint: readConfigurationFile hands one out, and saveConfiguration accepts an
 * edit only if the file on disk still has it. No state is held between calls, so each one reads
 * the directory afresh.
 */
#include "studio/studio_model.h"

#include <algorithm>
#include <cstdio>

#include "check/check_run.h"
#include "config/config_reader.h"
#include "config/group_letters.h"
#include "driver/run.h"
#include "menu/menu_loader.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/path_lookup.h"
#include "platform/run_error.h"
#include "platform/upper_case.h"
#include "studio/preview_file_system.h"

namespace plexbar {

namespace {

bool endsWithMnu(const std::string& name) {
  // A file named just ".MNU" has no menu name left and is not a menu; "chat.mnu" is one, as case
  // does not count.
  return name.size() > 4 && plainUpper(name.substr(name.size() - 4)) == ".MNU";
}

// Expects a name that passed endsWithMnu, as four characters are cut off unchecked. A menu that
// cannot be read or parsed still gives an entry, with its problem set and its title and type
// empty.
MenuEntry describeMenu(FileSystem& dir, const std::string& file) {
  MenuEntry entry;
  entry.file = file;
  entry.name = file.substr(0, file.size() - 4);
  std::string bytes;
  CompiledMenu menu;
  if (dir.stat(file).isDirectory || !dir.readFile(file, &bytes, kMaxMenuFileBytes + 1).ok()) {
    entry.problem = "cannot be read";
  } else if (parseCompiledMenu(bytes, &menu, &entry.problem) == MenuLoad::Loaded) {
    // The title's first byte is not part of what is shown; a title of one byte or none gives an
    // empty one.
    entry.title = menu.title.size() > 1 ? menu.title.substr(1) : "";
    // Types below 5 have a letter, as 0 gives "N"; a higher one is shown as its number, 7 as "7".
    entry.type =
        menu.headerType < 5 ? kGroupLetters[menu.headerType] : std::to_string(menu.headerType);
  }
  return entry;
}

}  // namespace

std::vector<MenuEntry> listMenus(FileSystem& dir) {
  std::vector<std::string> names = dir.listDirectory("");
  // Sorted by byte, so capitals come first: "MAIN.MNU" stands before "chat.mnu".
  std::sort(names.begin(), names.end());
  std::vector<MenuEntry> menus;
  for (const std::string& name : names)
    if (endsWithMnu(name)) menus.push_back(describeMenu(dir, name));
  return menus;
}

// The name is only compared with the directory's own entries, case included, and never used as a
// path. "main" or "bbs/MAIN" therefore does not find MAIN.MNU.
std::optional<MenuEntry> findMenu(FileSystem& dir, const std::string& name) {
  for (const std::string& file : dir.listDirectory(""))
    if (endsWithMnu(file) && file.substr(0, file.size() - 4) == name)
      return describeMenu(dir, file);
  return std::nullopt;
}

Preview makePreview(FileSystem& dir, const MenuEntry& menu,
                    const std::optional<std::string>& configuration) {
  Preview preview;
  preview.menu = menu;
  PreviewFileSystem memory(dir, configuration);
  CapturingConsole console{&preview.console};
  // "--": a menu whose name starts with '-' is still a menu.
  preview.status = runPlexbar({"--", menu.name}, memory, console, Build::Dos);
  // Should the run write several files, the last in this order is kept; if it writes none, both
  // fields stay empty.
  for (const auto& [name, bytes] : memory.written) {
    preview.displayName = name;
    preview.display = bytes;
  }

  std::string ignored;
  OutputSwitches switches;
  std::string bytes;
  // Read through memory, not dir, so that the settings come from the page's text when there is
  // one, as the run's did.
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

// The size, a hyphen and 16 hex digits, high digit first. An empty file gives
// "0-cbf29ce484222325", which differs from the "none" of a missing file.
std::string fingerprint(const std::optional<std::string>& bytes) {
  if (!bytes) return "none";
  // FNV-1a: a change made by an editor, not by an adversary, is what it finds.
  uint64_t hash = 14695981039346656037ull;
  // The unsigned char matters: a signed one would spread its sign over the hash's upper bits for
  // bytes from 128 up.
  for (unsigned char c : *bytes) hash = (hash ^ c) * 1099511628211ull;
  static const char kHex[] = "0123456789abcdef";
  std::string out = std::to_string(bytes->size()) + "-";
  for (int shift = 60; shift >= 0; shift -= 4) out += kHex[(hash >> shift) & 15];
  return out;
}

ConfigurationFile readConfigurationFile(FileSystem& dir) {
  ConfigurationFile file;
  file.name = findEntry(dir, kConfigurationName);
  // One byte past the limit is asked for, so that a file of exactly the limit can be told from a
  // longer one.
  file.exists =
      !file.name.empty() && dir.readFile(file.name, &file.bytes, kMaxConfigurationBytes + 1).ok();
  if (file.exists && file.bytes.size() > kMaxConfigurationBytes) {
    // Cut short, it would be saved cut short.
    file.tooLarge = true;
    file.bytes.clear();
  }
  // A failed read counts as no file as well. The standard name is filled in because a save creates
  // the file under it.
  if (!file.exists) {
    file.name = kConfigurationName;
    file.bytes.clear();
  }
  file.version = fingerprint(file.exists ? std::optional<std::string>(file.bytes) : std::nullopt);
  return file;
}

SaveOutcome saveConfiguration(FileSystem& dir, const std::string& text,
                              const std::string& loadedVersion, std::string* message,
                              std::string* newVersion) {
  ConfigurationFile old = readConfigurationFile(dir);
  auto changedOnDisk = [&] {
    *message = old.name +
               " changed on disk since the page loaded it; nothing was saved. "
               "Reload it (your edits are lost) or copy your edits and reload.";
    return SaveOutcome::ChangedOnDisk;
  };
  // This must come before the version check: a file too large has had its bytes cleared, so its
  // version is that of an empty file and would match the page's.
  if (old.tooLarge) {
    *message = old.name + " is larger than 256 KiB, more than the studio edits; nothing was saved";
    return SaveOutcome::Refused;
  }
  if (old.version != loadedVersion) return changedOnDisk();
  std::string bytes;
  uint32_t missing = 0;
  if (!cp437FromUtf8(text, &bytes, &missing)) {
    // Room for "U+", up to eight hex digits and the ending zero; the euro sign gives "U+20AC".
    char code[16];
    snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(missing));
    *message = std::string("the text holds a character that code page 437 has not (") + code +
               "); nothing was saved";
    return SaveOutcome::Refused;
  }
  // The page's line ends are LF; the file keeps its own.
  bytes.erase(std::remove(bytes.begin(), bytes.end(), '\r'), bytes.end());
  // One CR LF anywhere in the old file makes every line end CR LF: "A\nB\n" grows from 4 bytes to
  // 6. Every CR was taken out above, so none is doubled. A new file keeps LF.
  if (old.bytes.find("\r\n") != std::string::npos) {
    std::string crlf;
    for (char c : bytes) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    bytes = crlf;
  }
  // What was compared above is compared again on the file itself as it is
  // replaced: an editor's write in between is not overwritten.
  bool changed = false;
  IoStatus status = dir.replaceFileIfUnchanged(
      old.name, bytes, old.exists ? std::optional<std::string>(old.bytes) : std::nullopt, &changed);
  // Looked at before the status, so a clash is told as a change on disk and not as a failed save.
  if (changed) return changedOnDisk();
  if (!status.ok()) {
    *message = old.name + ": cannot be saved: " + ioFailureCause(status) + "; the old file is kept";
    return SaveOutcome::Refused;
  }
  *message = old.name + " saved (" + std::to_string(bytes.size()) + " bytes)";
  *newVersion = fingerprint(bytes);
  // The new version comes from the bytes just written, line ends included, so the page can save
  // again without reloading. It is set on this path alone.
  return SaveOutcome::Saved;
}

int generateOnDisk(FileSystem& dir, const std::vector<std::string>& menuNames,
                   std::string* console) {
  std::vector<std::string> args = {"--"};
  // No names means every menu listed, those with a problem too.
  if (menuNames.empty())
    for (const MenuEntry& menu : listMenus(dir)) args.push_back(menu.name);
  else
    args.insert(args.end(), menuNames.begin(), menuNames.end());
  // Only the "--" is there, so the run is not started.
  if (args.size() == 1) {
    *console = "no compiled menu (.MNU) here\n";
    return 2;
  }
  CapturingConsole captured{console};
  return runPlexbar(args, dir, captured, Build::Dos);
}

}  // namespace plexbar
