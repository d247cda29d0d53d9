#include "menu/menu_loader.h"

#include <cerrno>

#include "platform/path_lookup.h"
#include "platform/error_sites.h"
#include "platform/run_error.h"

namespace plexbar {

void menuAsShown(const MenuDescription& file, CompiledMenu* menu) {
  menu->headerType = file.type;
  menu->optionCount = static_cast<uint16_t>(file.options.size());
  menu->title = " " + file.title;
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
    if (f.hidden) continue;
    o.text = f.text;
    o.text.resize(kOptionTextLength, ' ');
    // Of consecutive options with equal texts only the last is shown.
    if (i > 1 && menu->option(i - 1).text == o.text) menu->option(i - 1).text.clear();
  }
}

MenuLoad parseCompiledMenu(const std::string& bytes, CompiledMenu* menu, std::string* problem) {
  MenuDescription file;
  if (!readMenuFile(bytes, &file, problem)) return MenuLoad::Malformed;
  menuAsShown(file, menu);
  return MenuLoad::Loaded;
}

MenuLoad loadCompiledMenu(FileSystem& fs, Console& console, const std::string& menuFileName,
                          CompiledMenu* menu, const std::string& lookupPath) {
  std::string path = findEntry(fs, lookupPath.empty() ? menuFileName : lookupPath);
  std::string bytes;
  IoStatus status;
  FileStat st = path.empty() ? FileStat{} : fs.stat(path);
  if (st.special) {
    console.error("plexbar: " + menuFileName + ": not a regular file");
    return MenuLoad::Malformed;
  }
  // A directory is no menu that is missing: it is said once, for what it is.
  if (st.isDirectory) {
    console.error("plexbar: " + path + ": " + ioFailureCause(IoStatus{2, FileOp::Open, EISDIR, path}));
    return MenuLoad::NotFound;
  }
  if (!path.empty()) status = fs.readFile(path, &bytes, kMaxMenuFileBytes);
  if (path.empty() || (!status.ok() && status.op == FileOp::Open)) {
    // The host's line, then why on standard error.
    console.line("Filename " + menuFileName + " not found");
    if (path.empty())
      console.error("plexbar: " + menuFileName + ": " + ioFailureCause(IoStatus{2, FileOp::Open, ENOENT, menuFileName}));
    else
      console.error("plexbar: " + path + ": " + ioFailureCause(status));
    return MenuLoad::NotFound;
  }
  checkIo(status, kSiteReadMenu);
  std::string problem;
  MenuLoad result = parseCompiledMenu(bytes, menu, &problem);
  if (result == MenuLoad::Malformed) console.error("plexbar: " + menuFileName + ": " + problem);
  return result;
}

}  // namespace plexbar
