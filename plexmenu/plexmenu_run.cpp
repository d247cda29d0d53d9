/*
 * Runs the plexmenu command line, which turns a JSON description into a compiled menu file or a
 * compiled menu file back into JSON. runPlexmenu wraps runCommand so that running out of memory
 * becomes an exit status; runCommand settles the options first, then the command word, and hands
 * one input name to build or dump. Both read the whole input into a string, convert it through a
 * MenuDescription, and write no result until the conversion has succeeded. Results go to a file or
 * standard output, while errors, warnings and notes go to standard error.
 */
#include "plexmenu/plexmenu_run.h"

#include "plexbar_version.h"

#include "menu/compiled_menu.h"
#include "menu/file_names.h"
#include "platform/argument_reader.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/exit_status.h"
#include "platform/input_file.h"
#include "platform/out_of_memory.h"
#include "platform/output_file.h"
#include "platform/path_lookup.h"
#include "platform/run_error.h"
#include "platform/shown_name.h"
#include "platform/upper_case.h"
#include "plexmenu/menu_json.h"

namespace plexbar {

namespace {

// A description of the largest menu file, every byte written as a \u
// escape, is under 1 MB; beyond this a file is no description and is not read.
constexpr size_t kMaxDescriptionBytes = 4 << 20;

// Printed at the head of the help text and, through wrongUsage, under a mistake in the command
// itself. It ends with a newline because more text follows it in both places.
const char kUsageLines[] =
    "usage: plexmenu build MENU.json [-o MENU.MNU]\n"
    "       plexmenu dump MENU [-o MENU.json]\n";

// readArguments parses with this table and usageText prints from it. An empty value for -o counts
// as missing because runCommand takes an empty output to mean that -o was not given. The sizes in
// the footer are typed out: 4 MiB is kMaxDescriptionBytes and 72436 is kMaxMenuFileBytes, so a new
// limit must be changed here as well.
const CommandLine kPlexmenu = {
    .program = "plexmenu",
    .helpCommand = "plexmenu --help",
    .options =
        {
            {.name = "-o",
             .value = "FILE",
             .help = "the file to write; - for standard output",
             .needs = "one file name",
             .emptyIsMissing = true},
            {.name = "--", .help = "what follows is a file name, even when it starts with '-'"},
            {.name = "--help", .shortName = "-h", .help = "show this text"},
            {.name = "--version", .shortName = "-V", .help = "show the version"},
        },
    .synopsis = std::string(kUsageLines) +
                "\n"
                "build  writes the compiled menu file that MENU.json describes; without -o it\n"
                "       is written beside it, named in capitals with .MNU (main.json: MAIN.MNU)\n"
                "dump   writes the JSON description of a compiled menu file, to standard\n"
                "       output without -o; bytes a build would not write back by itself are\n"
                "       kept in the description and named in notes on standard error; MENU is\n"
                "       found as plexbar finds it (main: MAIN.MNU)\n"
                "\n",
    .helpColumn = 15,
    .footer =
        "Inputs: a description of at most 4 MiB, a compiled menu of at most 72436 bytes.\n"
        "Exit status: 0 done, 1 error, 2 wrong usage, 203 out of memory.\n",
};

constexpr const char* kStandardOutput = "-";

// Holds a reference, so it must not outlive the console; runCommand keeps one on its stack for the
// run. fail prints the message and returns the error status together, so that a caller can leave
// with "return o.fail(...)".
struct Output {
  Console& console;
  int fail(const std::string& message) {
    console.error("plexmenu: " + message);
    return kStatusRefused;
  }
};

// Reads the whole file `name` names; a compiled menu is found as plexbar
// finds it. `err` names the file.
bool readInput(FileSystem& fs, const std::string& name, bool menu, std::string* contents,
               std::string* err) {
  // The flag chooses the name search, the size limit and the wording of a refusal together, so a
  // compiled menu is held to its own, much smaller limit.
  if (menu)
    return readInputFile(fs, name, findMenuFile(fs, name), kMaxMenuFileBytes, "compiled menu",
                         contents, err);
  return readInputFile(fs, name, findEntry(fs, name), kMaxDescriptionBytes, "menu description",
                       contents, err);
}

// Writes the file `name` names, or standard output for -. `err` names the file.
bool writeOutput(FileSystem& fs, const std::string& name, const std::string& contents,
                 Console& console, std::string* err) {
  // Compared before the file system is touched, so "-" does not create a file of that name; "./-"
  // would.
  if (name == kStandardOutput) {
    console.writeBytes(contents);
    return true;
  }
  return writeOutputFile(fs, name, contents, err);
}

// What plexbar will cut: option texts past their field, a title past the
// title box. The file is still written as described.
void warnAboutCuts(Output& o, const std::string& input, const MenuDescription& menu) {
  // Titles and texts are held in code page 437, one byte a character, so size() counts characters
  // and substr cannot split one. They become UTF-8 for the message alone.
  std::string prefix = "plexmenu: " + shownName(input) + ": warning: ";
  if (menu.title.size() > kMaxTitleField)
    o.console.error(prefix + "the title is " + std::to_string(menu.title.size()) +
                    " characters; the text menus show the first " + std::to_string(kMaxTitleField) +
                    ": \"" + cp437ToUtf8(menu.title.substr(0, kMaxTitleField)) + "\"");
  for (size_t i = 0; i < menu.options.size(); ++i) {
    const OptionDescription& option = menu.options[i];
    // A text of exactly kOptionTextLength characters still fits and gets no warning. The number
    // printed below counts from 1, hidden options included.
    if (option.hidden || option.text.size() <= kOptionTextLength) continue;
    o.console.error(prefix + "option " + std::to_string(i + 1) + " has " +
                    std::to_string(option.text.size()) + " characters; plexbar shows \"" +
                    cp437ToUtf8(option.text.substr(0, kOptionTextLength)) + "\"");
  }
}

// main.json gives MAIN.MNU beside it, as the host names its menus.
std::string defaultMenuFileName(const std::string& jsonName) {
  // For "menus/main.json" start is 6 and dot is 10, so base is "main" and the result
  // "menus/MAIN.MNU". A dot before start belongs to a directory, as in "a.b/main", and then the
  // whole last part is the base.
  size_t slash = jsonName.rfind('/');
  size_t start = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = jsonName.rfind('.');
  std::string base = jsonName.substr(
      start, dot == std::string::npos || dot < start ? std::string::npos : dot - start);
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
  // The default name is made from the input name as typed, so the menu lands in the directory the
  // user named.
  if (output.empty()) output = defaultMenuFileName(input);
  return writeOutput(fs, output, menuFileBytes(menu), o.console, &problem) ? kStatusDone
                                                                           : o.fail(problem);
}

int dump(FileSystem& fs, Output& o, const std::string& input, const std::string& output) {
  std::string bytes, problem;
  if (!readInput(fs, input, /*menu=*/true, &bytes, &problem)) return o.fail(problem);
  MenuDescription menu;
  std::vector<std::string> notes;
  if (!readMenuFile(bytes, &menu, &problem))
    return o.fail(shownName(input) + ": not a compiled menu file: " + problem);
  // Takes the menu by pointer and may change it, so it has to run before the comparison below
  // rebuilds the bytes from that menu.
  noteForeignBytes(&menu, &notes);
  // Whatever is dumped must build back to the very same bytes.
  if (menuFileBytes(menu) != bytes)
    return o.fail(shownName(input) +
                  ": cannot describe this file faithfully (a fault of plexmenu)");
  // Notes go to standard error, which leaves standard output holding nothing but the JSON, ready
  // to be redirected into a file.
  for (const std::string& note : notes)
    o.console.error("plexmenu: " + shownName(input) + ": note: " + note);
  std::string json = menuToJson(menu);
  if (output.empty()) {
    o.console.writeBytes(json);
    return kStatusDone;
  }
  return writeOutput(fs, output, json, o.console, &problem) ? kStatusDone : o.fail(problem);
}

// A usage mistake: what was wrong, the usage lines when the command itself
// is wrong, and where the rest is.
int wrongUsage(Console& console, const std::string& problem, bool usageLines = true) {
  return usageRefused(console, usageMistake(kPlexmenu, problem, usageLines ? kUsageLines : ""));
}

// The run for the command line.
int runCommand(const std::vector<std::string>& args, FileSystem& fs, Console& console) {
  Output o{console};
  Arguments read;
  std::string mistake;
  if (!readArguments(kPlexmenu, args, &read, &mistake)) return usageRefused(console, mistake);
  std::string output;
  // Options are handled in the order given and before the operands, so --help and --version work
  // without a command and end the run at once.
  for (const GivenOption& g : read.options) {
    const std::string& name = g.option->name;
    if (name == "--help") {
      console.write(usageText(kPlexmenu));
      return 0;
    }
    if (name == "--version") {
      console.line(versionLine("plexmenu"));
      return 0;
    }
    if (name == "-o" && !output.empty())
      return wrongUsage(console, "-o needs one file name", false);
    if (name == "-o") output = g.value;
  }
  const std::vector<std::string>& operands = read.operands;
  if (operands.empty()) return wrongUsage(console, "no command given");
  const std::string& command = operands[0];
  if (command != "build" && command != "dump") {
    // An empty answer means no command is close enough: "biuld" gets a suggestion, "frob" does
    // not.
    std::string nearest = nearestWord(command, {"build", "dump"});
    return wrongUsage(console, "unknown command '" + command + "'" +
                                   (nearest.empty() ? "" : "; did you mean '" + nearest + "'?"));
  }
  const char* what = command == "build" ? "MENU.json" : "MENU";
  if (operands.size() == 1) return wrongUsage(console, command + " needs a " + what);
  // The command itself is operands[0], so two operands are a command with its one file name and
  // operands[2] is the first surplus one.
  if (operands.size() > 2)
    return wrongUsage(console,
                      command + " takes one " + what + "; '" + operands[2] + "' is one too many");
  return command == "build" ? build(fs, o, operands[1], output) : dump(fs, o, operands[1], output);
}

}  // namespace

int runPlexmenu(const std::vector<std::string>& args, FileSystem& fs, Console& console) {
  return runCatchingOutOfMemory(console, "plexmenu", [&] { return runCommand(args, fs, console); });
}

}  // namespace plexbar
