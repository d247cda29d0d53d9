/*
 * Finds, reads and decodes a compiled menu file into the slots the renderers draw from.
 * loadCompiledMenu calls readCompiledMenu for the bytes, which hands them to parseCompiledMenu,
 * and that passes the decoded description on to menuAsShown. Outcome, path and cause travel back
 * up in a MenuReading, so that printing and stopping the run are left to loadCompiledMenu alone.
 */
#include "menu/menu_loader.h"

#include <cerrno>

#include "platform/error_sites.h"
#include "platform/path_lookup.h"
#include "platform/run_error.h"

namespace plexbar {

// Fills slots 1 to optionCount and leaves later slots as they were. The limit of 255 options is
// not checked here; for parsed files readMenuFile has enforced it.
void menuAsShown(const MenuDescription& file, CompiledMenu* menu) {
  menu->headerType = file.type;
  menu->optionCount = static_cast<uint16_t>(file.options.size());
  menu->title = " " + file.title;
  // The leading blank counts towards the 255, so a title of 255 bytes loses its last one.
  if (menu->title.size() > 255) menu->title.resize(255);
  for (int i = 1; i <= menu->optionCount; ++i) {
    const OptionDescription& f = file.options[static_cast<size_t>(i - 1)];
    MenuOption& o = menu->option(i);
    o.command = f.command;
    o.minPriv = f.level;
    o.keys = f.keys;
    o.flags = static_cast<uint16_t>(f.extraFlags | (f.hidden ? 1 : 0));
    o.textOffset = f.offset.value_or(0);
    o.hasIcon = false;
    o.text.clear();
    // Leaving with an empty text keeps a hidden option from equalling the padded text after it, so
    // equal texts on both sides of it stay.
    if (f.hidden) continue;
    // Made at its final size: no room grown for it as it is padded.
    o.text.assign(kOptionTextLength, ' ');
    // Copies at most 18 bytes and no terminator; what a shorter text does not cover stays blank.
    f.text.copy(o.text.data(), kOptionTextLength);
    // Of consecutive options with equal texts only the last is shown.
    if (i > 1 && menu->option(i - 1).text == o.text) menu->option(i - 1).text.clear();
  }
}

// On Malformed *menu is untouched, as it is filled only after the whole read succeeded.
MenuLoad parseCompiledMenu(const std::string& bytes, CompiledMenu* menu, std::string* problem) {
  MenuDescription file;
  if (!readMenuFile(bytes, &file, problem)) return MenuLoad::Malformed;
  menuAsShown(file, menu);
  return MenuLoad::Loaded;
}

MenuReading readCompiledMenu(FileSystem& fs, const std::string& lookupPath, CompiledMenu* menu) {
  MenuReading reading;
  FileStat st;
  reading.path = findEntry(fs, lookupPath, &st);
  if (!reading.path.empty() && st.special) {
    reading.result = MenuLoad::Malformed;
    reading.problem = "not a regular file";
    return reading;
  }
  if (!reading.path.empty() && st.isDirectory) {
    reading.result = MenuLoad::NotFound;
    reading.directory = true;
    // Built by hand because readFile is not called for a directory; Open as the operation keeps
    // loadCompiledMenu from treating it as a failed read.
    reading.status = IoStatus{2, FileOp::Open, EISDIR, reading.path};
    return reading;
  }
  std::string bytes;
  if (!reading.path.empty()) reading.status = fs.readFile(reading.path, &bytes, kMaxMenuFileBytes);
  // The path needs its own test: when nothing was found, no read has set the status.
  if (reading.path.empty() || !reading.status.ok()) {
    reading.result = MenuLoad::NotFound;
    return reading;
  }
  reading.result = parseCompiledMenu(bytes, menu, &reading.problem);
  return reading;
}

MenuLoad loadCompiledMenu(FileSystem& fs, Console& console, const std::string& menuFileName,
                          CompiledMenu* menu, const std::string& lookupPath) {
  MenuReading reading = readCompiledMenu(fs, lookupPath.empty() ? menuFileName : lookupPath, menu);
  // NotFound also covers failures after the open; these go to checkIo before any "not found" line
  // is printed.
  if (reading.result == MenuLoad::NotFound && reading.status.op != FileOp::Open)
    checkIo(reading.status, kSiteReadMenu);
  if (reading.result == MenuLoad::NotFound) {
    // A directory is no menu that is missing: it is said once, for what it is.
    if (reading.directory) {
      console.error("plexbar: " + reading.path + ": " + ioFailureCause(reading.status));
      return MenuLoad::NotFound;
    }
    // The host's line, then why on standard error.
    console.line("Filename " + menuFileName + " not found");
    if (reading.path.empty())
      console.error("plexbar: " + menuFileName + ": " +
                    ioFailureCause(IoStatus{2, FileOp::Open, ENOENT, menuFileName}));
    else
      console.error("plexbar: " + reading.path + ": " + ioFailureCause(reading.status));
  }
  if (reading.result == MenuLoad::Malformed)
    console.error("plexbar: " + menuFileName + ": " + reading.problem);
  return reading.result;
}

}  // namespace plexbar
