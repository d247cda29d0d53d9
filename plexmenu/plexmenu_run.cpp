#include "plexmenu/plexmenu_run.h"

#include "plexbar_version.h"

#include <new>

#include "menu/compiled_menu.h"
#include "menu/file_names.h"
#include "plexmenu/menu_json.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/exit_status.h"
#include "platform/input_file.h"
#include "platform/path_lookup.h"
#include "platform/run_error.h"
#include "platform/shown_name.h"
#include "platform/upper_case.h"

namespace plexbar {

namespace {


// A description of the largest menu file, every byte written as a \u
// escape, is under 1 MB; beyond this a file is no description and is not read.
constexpr size_t kMaxDescriptionBytes = 4 << 20;

const char kUsage[] =
    "usage: plexmenu build MENU.json [-o MENU.MNU]\n"
    "       plexmenu dump MENU [-o MENU.json]\n"
    "\n"
    "build  writes the compiled menu file that MENU.json describes; without -o it\n"
    "       is written beside it, named in capitals with .MNU (main.json: MAIN.MNU)\n"
    "dump   writes the JSON description of a compiled menu file, to standard\n"
    "       output without -o; bytes a build would not write back by itself are\n"
    "       kept in the description and named in notes on standard error; MENU is\n"
    "       found as plexbar finds it (main: MAIN.MNU)\n"
    "\n"
    "  -o FILE        the file to write; - for standard output\n"
    "  -h, --help     show this text\n"
    "  -V, --version  show the version\n"
    "Inputs: a description of at most 4 MiB, a compiled menu of at most 72436 bytes.\n"
    "Exit status: 0 done, 1 error, 2 wrong usage, 203 out of memory.\n";

constexpr const char* kStandardOutput = "-";
constexpr const char* kTryHelp = "Try 'plexmenu --help' for more information.\n";

struct Output {
  std::string* out;
  std::string* err;
  int fail(const std::string& message) {
    *err += "plexmenu: " + message + "\n";
    return kStatusRefused;
  }
};

// Reads the whole file `name` names; a compiled menu is found as plexbar
// finds it. `err` names the file.
bool readInput(FileSystem& fs, const std::string& name, bool menu, std::string* contents, std::string* err) {
  if (menu) return readInputFile(fs, name, findMenuFile(fs, name), kMaxMenuFileBytes, "compiled menu", contents, err);
  return readInputFile(fs, name, findEntry(fs, name), kMaxDescriptionBytes, "menu description", contents, err);
}

// Writes the file `name` names, or standard output for -. `err` names the file.
bool writeOutput(FileSystem& fs, const std::string& name, const std::string& contents, std::string* out,
                 std::string* err) {
  if (name == kStandardOutput) {
    *out += contents;
    return true;
  }
  std::string path = pathForCreate(fs, name);
  // A device or FIFO is the system's, not a file to replace: -o - is
  // standard output.
  if (fs.stat(path).special) {
    *err = shownName(name) + ": not a regular file; it is left as it is";
    return false;
  }
  IoStatus status = fs.replaceFile(path, contents);
  if (status.ok()) return true;
  *err = shownName(name) + ": cannot " + fileOpName(status.op) + " it: " + ioFailureCause(status);
  return false;
}

// What plexbar will cut: option texts past their field, a title past the
// title box. The file is still written as described.
void warnAboutCuts(Output& o, const std::string& input, const MenuDescription& menu) {
  std::string prefix = "plexmenu: " + shownName(input) + ": warning: ";
  if (menu.title.size() > kMaxTitleField)
    *o.err += prefix + "the title is " + std::to_string(menu.title.size()) + " characters; the text menus show the first " +
              std::to_string(kMaxTitleField) + ": \"" + cp437ToUtf8(menu.title.substr(0, kMaxTitleField)) + "\"\n";
  for (size_t i = 0; i < menu.options.size(); ++i) {
    const OptionDescription& option = menu.options[i];
    if (option.hidden || option.text.size() <= kOptionTextLength) continue;
    *o.err += prefix + "option " + std::to_string(i + 1) + " has " + std::to_string(option.text.size()) +
              " characters; plexbar shows \"" + cp437ToUtf8(option.text.substr(0, kOptionTextLength)) + "\"\n";
  }
}

// main.json gives MAIN.MNU beside it, as the host names its menus.
std::string defaultMenuFileName(const std::string& jsonName) {
  size_t slash = jsonName.rfind('/');
  size_t start = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = jsonName.rfind('.');
  std::string base = jsonName.substr(start, dot == std::string::npos || dot < start ? std::string::npos : dot - start);
  return jsonName.substr(0, start) + plainUpper(base) + ".MNU";
}

int build(FileSystem& fs, Output& o, const std::string& input, std::string output) {
  std::string text, problem;
  if (!readInput(fs, input, /*menu=*/false, &text, &problem)) return o.fail(problem);
  MenuDescription menu;
  JsonProblem json;
  if (!menuFromJson(text, &menu, &json))
    return o.fail(shownName(input) + ":" + std::to_string(json.line) + ": " + json.message);
  warnAboutCuts(o, input, menu);
  if (output.empty()) output = defaultMenuFileName(input);
  return writeOutput(fs, output, menuFileBytes(menu), o.out, &problem) ? kStatusDone : o.fail(problem);
}

int dump(FileSystem& fs, Output& o, const std::string& input, const std::string& output) {
  std::string bytes, problem;
  if (!readInput(fs, input, /*menu=*/true, &bytes, &problem)) return o.fail(problem);
  MenuDescription menu;
  std::vector<std::string> notes;
  if (!readMenuFile(bytes, &menu, &problem)) return o.fail(shownName(input) + ": not a compiled menu file: " + problem);
  noteForeignBytes(&menu, &notes);
  // Whatever is dumped must build back to the very same bytes.
  if (menuFileBytes(menu) != bytes)
    return o.fail(shownName(input) + ": cannot describe this file faithfully (a fault of plexmenu)");
  for (const std::string& note : notes) *o.err += "plexmenu: " + shownName(input) + ": note: " + note + "\n";
  std::string json = menuToJson(menu);
  if (output.empty()) {
    *o.out += json;
    return kStatusDone;
  }
  return writeOutput(fs, output, json, o.out, &problem) ? kStatusDone : o.fail(problem);
}

// The run for the command line.
int runCommand(const std::vector<std::string>& args, FileSystem& fs, std::string* out, std::string* err) {
  Output o{out, err};
  std::vector<std::string> operands;
  std::string output;
  bool outputGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      *out += kUsage;
      return 0;
    }
    if (a == "--version" || a == "-V") {
      *out += std::string("plexmenu (Plexbar) ") + kVersion + "\n";
      return 0;
    }
    if (a == "-o") {
      if (i + 1 == args.size() || outputGiven) {
        *err += std::string("plexmenu: -o needs one file name\n") + kTryHelp;
        return kStatusUsage;
      }
      output = args[++i];
      outputGiven = true;
    } else if (a.size() > 1 && a[0] == '-') {
      *err += "plexmenu: unknown option '" + a + "'\n" + kTryHelp;
      return kStatusUsage;
    } else {
      operands.push_back(a);
    }
  }
  if (operands.size() != 2 || (operands[0] != "build" && operands[0] != "dump") || (outputGiven && output.empty())) {
    *err += kUsage;
    return kStatusUsage;
  }
  return operands[0] == "build" ? build(fs, o, operands[1], output) : dump(fs, o, operands[1], output);
}

}  // namespace

int runPlexmenu(const std::vector<std::string>& args, FileSystem& fs, std::string* out, std::string* err) {
  try {
    return runCommand(args, fs, out, err);
  } catch (const std::bad_alloc&) {
    out->clear();
    *err += "plexmenu: out of memory\n";
    return kStatusOutOfMemory;
  }
}

}  // namespace plexbar
