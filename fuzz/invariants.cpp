#include "fuzz/invariants.h"

#include <cstdio>
#include <map>
#include <vector>

#include "config/config_reader.h"
#include "driver/run.h"
#include "menu/key_letters.h"
#include "menu/menu_loader.h"
#include "reader/host_reader.h"
#include "rip/icon_list.h"
#include "testsupport/display_checks.h"
#include "testsupport/fake_console.h"
#include "testsupport/fake_file_system.h"

namespace plexbar {

namespace {

// The error codes a failing operation is given, chosen by the input: the
// documented ones, an operating-system number passed on as it comes, and
// one whose low byte is 0.
constexpr int kInjectedCodes[] = {2, 3, 4, 5, 101, 103, 203, 13, 256};
constexpr size_t kInjectedCodeCount = sizeof kInjectedCodes / sizeof kInjectedCodes[0];

constexpr size_t kScenarioBytes = 5;

uint16_t word(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                               static_cast<unsigned char>(b[at + 1]) << 8);
}

// ---- menu model ---------------------------------------------------------

std::string checkMenuModel(const std::string& bytes, const CompiledMenu& menu) {
  uint16_t count = word(bytes, 2);
  if (menu.headerType != word(bytes, 0)) return "header type not the file's";
  if (menu.optionCount != count) return "option count not the file's";
  if (menu.title.empty() || menu.title[0] != ' ') return "title does not start with a blank";
  if (menu.title.size() > 255) return "title longer than 255 bytes";
  if (menu.title.find('\0') != std::string::npos) return "title holds a NUL byte";
  for (int slot = 1; slot <= 256; ++slot) {
    const MenuOption& o = menu.option(slot);
    if (slot > count) {
      if (!o.text.empty()) return "slot " + std::to_string(slot) + " above the count has a text";
      continue;
    }
    if (!o.text.empty() && o.text.size() != kOptionTextLength)
      return "slot " + std::to_string(slot) + " text of " + std::to_string(o.text.size()) +
             " characters";
    if ((o.flags & 1) && !o.text.empty())
      return "hidden option " + std::to_string(slot) + " has a text";
    if (o.text.find('\0') != std::string::npos)
      return "text of slot " + std::to_string(slot) + " holds a NUL";
    if (o.hasIcon) return "an option is marked for an icon after loading";
    if (slot > 1 && !o.text.empty() && menu.option(slot - 1).text == o.text)
      return "neighbouring slots " + std::to_string(slot - 1) + " and " + std::to_string(slot) +
             " show one text";
  }
  return "";
}

// ---- settings -----------------------------------------------------------

bool validColourCode(const std::string& code) {
  if (code.size() == 3)
    return code.compare(0, 2, "\x16\x01", 2) == 0 && static_cast<unsigned char>(code[2]) >= 0x20;
  if (code.size() == 4)
    return code.compare(0, 3, "\x16\x01\x10", 3) == 0 &&
           static_cast<unsigned char>(code[3]) >= 0x80 &&
           static_cast<unsigned char>(code[3]) < 0xA0;
  return false;
}

std::string checkSettings(const Settings& s) {
  for (const ColorGroup* g : {&s.colorGroups[0], &s.colorGroups[1], &s.colorGroups[2],
                              &s.colorGroups[3], &s.colorGroups[4], &s.currentColors})
    for (const std::string* code : {&g->OPTBACK, &g->LBACK, &g->HEADER, &g->HIGHSHADOW,
                                    &g->LOWSHADOW, &g->BODY, &g->HIGHSHADOWFG})
      if (!validColourCode(*code)) return "a colour is no set-attribute code";
  for (const std::string* box :
       {&s.DELIM1, &s.DELIM2, &s.CORNER1, &s.CORNER2, &s.CORNER3, &s.CORNER4, &s.symbol})
    if (box->size() != 1) return "a box character of " + std::to_string(box->size()) + " bytes";
  char key = s.RIPKEY.size() == 1 ? s.RIPKEY[0] : 0;
  if (!((key >= '1' && key <= '8') || (key >= 'A' && key <= 'X')))
    return "RIPKEY is no host key letter";
  if (s.timeField != "\x06\x14" && s.timeField != std::string(8, ' '))
    return "time field neither default nor blank";
  if (s.RIP_BUTTONSPERLINE == 0 || s.RIP_ICONSPERLINE == 0) return "a RIP divisor is 0";
  if (s.RIP_HEADERFONT >= kRipFonts || s.RIP_HEADFONTSIZE < 1 || s.RIP_HEADFONTSIZE > kRipSizes)
    return "the header font has no measurements";
  for (size_t slot = 0; slot < kLevelSlots; ++slot) {
    const std::string& h = s.helpLevel[slot];
    if (h != kNovice && h != kRegular && h != kExpert) return "help level \"" + h + "\"";
    if (s.noMenuName[slot].size() > 100) return "a no-menu name over 100 characters";
    if (s.hasMenu[slot] > 1) return "hasMenu neither 0 nor 1";
  }
  if (s.hasMenu[levelSlot(Level::HIDDEN)] != 0) return "HIDDEN has a text menu";
  return "";
}

// The run-time error message of the DOS build for `code`, without its location.
std::string runtimeErrorPrefix(int code) {
  char buf[32];
  snprintf(buf, sizeof buf, "Runtime error %03d at ", code);
  return buf;
}

bool endsWithRuntimeError(const std::string& console, int code) {
  size_t at = console.rfind("Runtime error ");
  if (at == std::string::npos) return false;
  std::string tail = console.substr(at);
  std::string prefix = runtimeErrorPrefix(code);
  if (tail.compare(0, prefix.size(), prefix) != 0) return false;
  std::string site = tail.substr(prefix.size());
  if (site.size() != 11 || site[4] != ':' || site.substr(9) != ".\n") return false;
  for (size_t i : {0, 1, 2, 3, 5, 6, 7, 8})
    if (!((site[i] >= '0' && site[i] <= '9') || (site[i] >= 'A' && site[i] <= 'F'))) return false;
  return true;
}

}  // namespace

std::string checkMenuBytes(const std::string& bytes) {
  CompiledMenu menu;
  std::string problem;
  MenuLoad result = parseCompiledMenu(bytes, &menu, &problem);
  bool wellFormed = bytes.size() >= 16 && word(bytes, 2) <= kMaxOptions &&
                    bytes.size() >= 16 + 26u * word(bytes, 2);
  if (result == MenuLoad::NotFound) return "the parser answered NotFound";
  if ((result == MenuLoad::Loaded) != wellFormed)
    return wellFormed ? "a well-formed file was refused: " + problem
                      : "a file cut short was loaded";
  if (result == MenuLoad::Malformed) return problem.empty() ? "refused without a reason" : "";
  return checkMenuModel(bytes, menu);
}

std::string checkConfigurationBytes(const std::string& bytes) {
  // Read as a run reads it, a line at a time from the file, with two icons
  // for the icon pass to find.
  FakeFileSystem fs;
  fs.addFile("plexbars.cfg", bytes);
  fs.addFile("MAIL.ICN", "");
  fs.addFile("icons/write.icn", "");
  std::string out;
  FakeConsole console{&out};
  Settings settings;
  OutputSwitches switches;
  readConfiguration(fs, console, settings, switches);
  if (!out.empty() && out.back() != '\n') return "the console is left inside a line";
  if (std::string problem = checkSettings(settings); !problem.empty()) return problem;

  IconList icons = loadIconList(fs, console);
  if (!icons.loaded) return "the icon pass did not find the configuration";
  for (const IconEntry& e : icons.entries) {
    if (e.number < 100) return "an icon for command " + std::to_string(e.number);
    if (e.name != "MAIL" && e.name != "WRITE")
      return "an icon named \"" + e.name + "\" that does not exist";
  }
  if (!out.empty() && out.back() != '\n') return "the console is left inside a line";
  return "";
}

GenerationInput decodeGenerationInput(const std::string& bytes) {
  std::string b = bytes;
  if (b.size() < kScenarioBytes) b.resize(kScenarioBytes, '\0');
  GenerationInput in;
  unsigned char bits = static_cast<unsigned char>(b[0]);
  in.hasConfiguration = bits & 1;
  in.hasOldDisplay = bits & 2;
  in.hasIcon = bits & 4;
  in.injectFault = bits & 8;
  in.failIndex = static_cast<uint8_t>(b[1]);
  in.failCode = kInjectedCodes[static_cast<unsigned char>(b[2]) % kInjectedCodeCount];
  size_t length = std::min<size_t>(word(b, 3), b.size() - kScenarioBytes);
  in.configuration = b.substr(kScenarioBytes, length);
  in.menu = b.substr(kScenarioBytes + length);
  return in;
}

std::string encodeGenerationInput(const GenerationInput& in) {
  size_t code = 0;
  while (code < kInjectedCodeCount && kInjectedCodes[code] != in.failCode) ++code;
  std::string b(kScenarioBytes, '\0');
  b[0] = static_cast<char>((in.hasConfiguration ? 1 : 0) | (in.hasOldDisplay ? 2 : 0) |
                           (in.hasIcon ? 4 : 0) | (in.injectFault ? 8 : 0));
  b[1] = static_cast<char>(in.failIndex);
  b[2] = static_cast<char>(code % kInjectedCodeCount);
  b[3] = static_cast<char>(in.configuration.size() & 0xFF);
  b[4] = static_cast<char>((in.configuration.size() >> 8) & 0xFF);
  return b + in.configuration + in.menu;
}

// A control byte the sysop wrote into a text (an AVATAR code, say) is passed
// on as written, and may take the bytes after it into its code as a host or
// terminal reads them; only files made from texts without any are read as
// callers would read them.
bool hasControlBytes(std::string_view text, std::string_view allowed = "") {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 && allowed.find(c) == std::string_view::npos)
      return true;
  return false;
}

bool textsHoldControlBytes(const GenerationInput& in) {
  if (in.hasConfiguration && hasControlBytes(in.configuration, "\r\n\t")) return true;
  CompiledMenu menu;
  std::string problem;
  if (parseCompiledMenu(in.menu, &menu, &problem) != MenuLoad::Loaded) return true;
  if (hasControlBytes(menu.title)) return true;
  for (const MenuOption& option : menu.options)
    if (hasControlBytes(option.text)) return true;
  return false;
}

// Every caller reads the display file to an end as the host does: no jump
// loop, no jump outside the file, nothing cut short. Where text menus are
// made, a caller without the RIP key never reaches the RIP section; where
// RIP menus are made too, a caller holding every key reaches it unless their
// level is sent to another menu. The RIP key is tested before the help level,
// so one help level stands for all among callers holding it.
std::string checkEveryCaller(const std::string& display, const OutputSwitches& switches) {
  std::vector<int> levels(kDrawnLevels.begin(), kDrawnLevels.end());
  levels.push_back(Level::HIDDEN);
  const Caller kinds[] = {
      {0, kNovice, ""}, {0, kRegular, ""}, {0, kExpert, ""}, {0, kNovice, kKeyLetters}};
  Reading reading;
  for (int level : levels) {
    for (Caller caller : kinds) {
      caller.level = level;
      auto broken = [&](const std::string& what) {
        return std::string(levelName(level)) + " " + caller.help +
               (caller.keys.empty() ? "" : " with keys") + ": " + what;
      };
      std::string err;
      if (!readDisplayFile(display, caller, &reading, &err)) return broken(err);
      if (switches.DO_ANSI && caller.keys.empty() && reading.end == DisplayEnd::RipEndOfScene)
        return broken("reaches the RIP section without its key");
      if (switches.DO_ANSI && switches.DO_RIP && !caller.keys.empty() &&
          reading.end == DisplayEnd::EndOfDisplay)
        return broken("shown a text menu though holding the RIP key");
    }
  }
  return "";
}

// --check on the files the run was given: it writes nothing, and says
// before the run what the run finds (a menu too large for the jumps; the
// screens the run points to the check for).
std::string checkTheCheck(const GenerationInput& in, int runStatus, const std::string& runOut) {
  FakeFileSystem fs;
  fs.addFile("MAIN.MNU", in.menu);
  if (in.hasConfiguration) fs.addFile("plexbars.cfg", in.configuration);
  if (in.hasIcon) fs.addFile("MAIL.ICN", "");
  const auto before = fs.entries;
  std::string out;
  FakeConsole console{&out};
  int status = runPlexbar({"--check", "main"}, fs, console, Build::Dos);
  if (status < 0 || status > 2) return "--check ended with status " + std::to_string(status);
  for (const auto& [name, entry] : fs.entries) {
    auto old = before.find(name);
    if (old == before.end() || old->second.contents != entry.contents)
      return "--check wrote " + name;
  }
  if (status == 2) return "";
  const std::string summary = out.substr(out.rfind("summary: "));
  const bool tooLarge =
      runStatus == 1 && runOut.find("the host's jumps reach at most") != std::string::npos;
  if (tooLarge != (summary.find("too large for the host's jumps") != std::string::npos))
    return "--check and the run disagree on the reach of the jumps";
  const bool pointed = runOut.find("; run plexbar --check main\n") != std::string::npos;
  const bool faults = summary.find(" does not fit the screen at ") != std::string::npos ||
                      summary.find(" hides the hot keys of ") != std::string::npos;
  if (runStatus == 0 && pointed != faults) return "--check and the run disagree on the screens";
  return "";
}

std::string checkGeneration(const std::string& bytes) {
  GenerationInput in = decodeGenerationInput(bytes);
  if (std::string problem = checkMenuBytes(in.menu); !problem.empty()) return problem;
  FakeFileSystem fs;
  fs.addFile("MAIN.MNU", in.menu);
  if (in.hasConfiguration) fs.addFile("plexbars.cfg", in.configuration);
  if (in.hasOldDisplay) fs.addFile("MAIN.BBS", kOldDisplay);
  if (in.hasIcon) fs.addFile("MAIL.ICN", "");
  const auto before = fs.entries;
  if (in.injectFault) {
    fs.failIndex = in.failIndex;
    fs.failCode = in.failCode;
  }

  std::string out;
  FakeConsole console{&out};
  int status = runPlexbar({"main"}, fs, console, Build::Dos);

  // What the run was given, read on its own.
  Settings settings;
  OutputSwitches switches;
  if (in.hasConfiguration) applyConfiguration(in.configuration, settings, switches);

  const bool faultHit = in.injectFault && in.failIndex < fs.log.size();
  const int faultStatus = in.failCode & 0xFF ? in.failCode & 0xFF : 1;
  const bool refused = status == 1 && out.find("plexbar: MAIN.MNU: ") != std::string::npos;
  const bool notFound =
      status == 2 && out.find("Filename MAIN.MNU not found\n") != std::string::npos;
  const bool stopped = status == faultStatus && endsWithRuntimeError(out, in.failCode);
  // Once the new display file is in place the run has succeeded: the flush
  // of its directory that fails after that is a warning.
  const bool faultAfterRename = faultHit && fs.log[in.failIndex].first == FileOp::Flush;
  if (faultAfterRename) {
    if (status != 0 || out.find(": warning: the new file is in place") == std::string::npos)
      return "a failure after the rename ended in status " + std::to_string(status) +
             " without its warning";
  } else if (faultHit) {
    // Every failed operation ends the run; none is passed over.
    if (status == 0) return "a failed file operation ended in status 0";
    if (!notFound && !stopped) return "status " + std::to_string(status) + " without its message";
  } else if (status != 0 && !refused) {
    return "status " + std::to_string(status) + " without a failure or a refusal";
  }

  bool written = status == 0 && (switches.DO_ANSI || switches.DO_RIP);
  for (const auto& [name, entry] : fs.entries) {
    if (written && name == "MAIN.BBS") continue;
    auto old = before.find(name);
    if (old == before.end()) return "the run left " + name + " behind";
    if (old->second.contents != entry.contents) return "the run changed " + name;
  }
  for (const auto& [name, entry] : before)
    if (!fs.entries.count(name)) return "the run removed " + name;
  if (!in.injectFault)
    if (std::string problem = checkTheCheck(in, status, out); !problem.empty()) return problem;
  if (!written) return "";

  std::optional<std::string> display = fs.contentsOf("MAIN.BBS");
  if (!display) return "status 0 but no display file";
  if (std::string problem = checkDisplayFile(*display, in.hasConfiguration ? in.configuration : "");
      !problem.empty())
    return problem;
  return textsHoldControlBytes(in) ? "" : checkEveryCaller(*display, switches);
}

}  // namespace plexbar
