#include "bench/bench_menus.h"

#include <array>

#include "config/config_reader.h"
#include "menu/compiled_menu.h"
#include "menu/menu_file.h"
#include "menu/menu_loader.h"
#include "platform/run_error.h"
#include "testsupport/fake_console.h"
#include "text/text_renderer.h"

namespace plexbar {

namespace {

struct Entry {
  const char* text;
  uint16_t command;
};

// A main menu's worth of entries; 120, 130 and 140 have icons in the medium
// configuration, 101 and 301 get their own hot-key colours.
constexpr std::array<Entry, 24> kEntries = {{
    {"Read messages", 101},   {"Enter a message", 102},  {"Scan messages", 103},
    {"Mail box", 120},        {"File areas", 130},       {"Download a file", 131},
    {"Upload a file", 132},   {"Chat with sysop", 140},  {"Bulletins", 104},
    {"Who is on", 105},       {"Door games", 106},       {"Change settings", 107},
    {"Questionnaire", 108},   {"Message areas", 109},    {"Locate a file", 133},
    {"New files since", 134}, {"Statistics", 110},       {"Time left today", 111},
    {"User list", 112},       {"Comment to sysop", 113}, {"Quote of the day", 114},
    {"Graphics mode", 115},   {"Language", 116},         {"Goodbye", 301},
}};

// Most options are for ordinary callers, a few for the staff.
constexpr std::array<int16_t, 8> kLevels = {-2, 2, 2, 0, 3, 4, 7, 10};

BenchMenu plainMenu(int count) {
  BenchMenu menu{0, "Main Menu", {}};
  for (int i = 0; i < count; ++i) {
    const Entry& e = kEntries[static_cast<size_t>(i) % kEntries.size()];
    menu.options.push_back({e.command, 2, 0, 0, e.text});
  }
  return menu;
}

BenchMenu mixedMenu(int count) {
  BenchMenu menu{0, "The Main Menu of the Board", {}};
  for (int i = 0; i < count; ++i) {
    const Entry& e = kEntries[static_cast<size_t>(i) % kEntries.size()];
    BenchOption o{e.command, kLevels[static_cast<size_t>(i) % kLevels.size()], 0, 0, e.text};
    // Every ninth option needs one of the keys A to X, every twentieth is hidden.
    if (i % 9 == 8) o.keys = 1u << (8 + (i / 9) % 24);
    if (i % 20 == 19) o.flags = 1;
    menu.options.push_back(o);
  }
  return menu;
}

// Six RIP buttons to a row keep even the large menu within the coordinates
// RIPscrip can hold.
const char kMixedConfiguration[] =
    "; Benchmark configuration: a board with its own colours and help levels\r\n"
    "NOPTBACK 126\r\n"
    "NLBACK 112\r\n"
    "NHEADER 121\r\n"
    "NBACKGROUND 7\r\n"
    "NFOREGROUND 0\r\n"
    "NORMAL_REGULAR\r\n"
    "WORTHY_REGULAR\r\n"
    "CLERK_EXPERT\r\n"
    "ASSTSYSOP_EXPERT\r\n"
    "SYSOP_EXPERT\r\n"
    "NO_TWIT\r\n"
    "RIP_BUTTONSPERLINE 6\r\n"
    "RIP_ICONSPERLINE 8\r\n"
    "ICONFILE 120 MAIL.ICN ; mail box\r\n"
    "ICONFILE 130 FILES.ICN\r\n"
    "ICONFILE 140 CHAT.ICN\r\n";

// Whether the text part of the mixed menu with `count` options (with the
// RIP-key jump, whose target is the end of the text part) fits the jumps.
bool textPartFits(int count) {
  Settings settings;
  OutputSwitches switches;
  applyConfiguration(kMixedConfiguration, settings, switches);
  CompiledMenu menu;
  std::string problem;
  if (parseCompiledMenu(compiledMenuBytes(mixedMenu(count)), &menu, &problem) != MenuLoad::Loaded)
    return false;
  std::string display;
  std::optional<size_t> ripJump;
  return renderTextMenus(menu, settings, display, true, &ripJump, &problem);
}

int largestMixedCount() {
  int count = kMaxOptions;
  while (count > 1 && !textPartFits(count)) --count;
  return count;
}

}  // namespace

std::string compiledMenuBytes(const BenchMenu& menu) {
  MenuDescription file;
  file.type = menu.headerType;
  file.title = menu.title;
  for (const BenchOption& o : menu.options) {
    OptionDescription& d = file.options.emplace_back();
    d.command = o.command;
    d.level = o.minPriv;
    d.keys = o.keys;
    d.hidden = o.flags & 1;
    d.extraFlags = static_cast<uint16_t>(o.flags & ~1);
    d.text = o.text;
  }
  return menuFileBytes(file);
}

BenchCase benchCase(BenchSize size) {
  BenchCase c;
  switch (size) {
    case BenchSize::Small:
      c.name = "SMALL";
      c.options = 10;
      c.menuBytes = compiledMenuBytes(plainMenu(c.options));
      return c;
    case BenchSize::Medium:
      c.name = "MEDIUM";
      c.options = 60;
      break;
    case BenchSize::Large:
      c.name = "LARGE";
      c.options = largestMixedCount();
      break;
  }
  c.menuBytes = compiledMenuBytes(mixedMenu(c.options));
  c.configuration = kMixedConfiguration;
  c.iconFiles = {"MAIL.ICN", "FILES.ICN", "CHAT.ICN"};
  return c;
}

}  // namespace plexbar
