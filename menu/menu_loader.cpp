#include "menu/menu_loader.h"

#include "platform/path_lookup.h"
#include "platform/run_error.h"

namespace {

constexpr ErrorSite kSiteReadMenu{0x0002, 0x0010};

uint16_t word(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

uint32_t dword(const std::string& b, size_t at) {
  return static_cast<uint32_t>(word(b, at)) | static_cast<uint32_t>(word(b, at + 2)) << 16;
}

// The zero-terminated string at `at`; one that runs into the end of the file
// ends there, and one that starts beyond it is empty.
std::string stringAt(const std::string& b, size_t at) {
  if (at >= b.size()) return "";
  size_t end = b.find('\0', at);
  if (end == std::string::npos) end = b.size();
  return b.substr(at, end - at);
}

}  // namespace

MenuLoad parseCompiledMenu(const std::string& bytes, CompiledMenu* menu, std::string* problem) {
  if (bytes.size() < kMenuHeaderBytes) {
    *problem = "the file ends inside its 16-byte header (" + std::to_string(bytes.size()) + " bytes)";
    return MenuLoad::Malformed;
  }
  uint16_t count = word(bytes, 2);
  if (count > kMaxOptions) {
    *problem = "it lists " + std::to_string(count) + " options; a menu holds at most 255";
    return MenuLoad::Malformed;
  }
  size_t base = kMenuHeaderBytes + kMenuRecordBytes * count;
  if (bytes.size() < base) {
    size_t record = (bytes.size() - kMenuHeaderBytes) / kMenuRecordBytes + 1;
    *problem = "the file ends inside option record " + std::to_string(record) + " of " + std::to_string(count);
    return MenuLoad::Malformed;
  }

  menu->headerType = word(bytes, 0);
  menu->optionCount = count;
  for (int i = 1; i <= count; ++i) {
    size_t at = kMenuHeaderBytes + kMenuRecordBytes * static_cast<size_t>(i - 1);
    MenuOption& o = menu->option(i);
    o.command = word(bytes, at);
    o.minPriv = static_cast<int16_t>(word(bytes, at + 2));
    o.keys = dword(bytes, at + 4);
    o.flags = word(bytes, at + 8);
    o.textOffset = word(bytes, at + 10);
    o.hasIcon = false;
  }

  menu->title = " " + stringAt(bytes, base + 1);
  if (menu->title.size() > 255) menu->title.resize(255);

  for (int i = 1; i <= count; ++i) {
    MenuOption& o = menu->option(i);
    o.text.clear();
    if (o.flags & 1) continue;
    o.text = stringAt(bytes, base + o.textOffset);
    o.text.resize(kOptionTextLength, ' ');
    // Of consecutive options with equal texts only the last is shown.
    if (i > 1 && menu->option(i - 1).text == o.text) menu->option(i - 1).text.clear();
  }
  return MenuLoad::Loaded;
}

MenuLoad loadCompiledMenu(FileSystem& fs, Console& console, const std::string& menuFileName,
                          CompiledMenu* menu) {
  std::string path = findEntry(fs, menuFileName);
  std::string bytes;
  IoStatus status;
  if (!path.empty()) status = fs.readFile(path, &bytes);
  if (path.empty() || (!status.ok() && status.op == FileOp::Open)) {
    console.line("Filename " + menuFileName + " not found");
    return MenuLoad::NotFound;
  }
  checkIo(status, kSiteReadMenu);
  std::string problem;
  MenuLoad result = parseCompiledMenu(bytes, menu, &problem);
  if (result == MenuLoad::Malformed) console.error("plexbar: " + menuFileName + ": " + problem);
  return result;
}
