#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/console.h"

namespace plexbar {

// One option of a command line, declared once: reading it, refusing it and
// its lines in the usage all come from here.
//   {.name = "--json", .help = "with --check: the report as JSON"}
// Every member has an initializer, so that a declaration names only what it
// needs without a missing-initializer warning.
struct Option {
  std::string name{};       // "--level"; "-o" for an option with a short form only; "--" for the
                            // end of the options, declared for its line in the usage
  std::string shortName{};  // "-h"; "" for none
  std::string value{};      // what it takes, as the usage names it ("LEVEL"); "" for a switch
  std::string help{};       // its lines in the usage, '\n' between them; "" leaves it out
  // The values it takes when they are a fixed few, in any letter case; the
  // value read is the one listed. Another is refused with the list.
  std::vector<std::string> allowed{};
  std::string valueNoun{};  // what a refused value is called: "unknown help level 'X'"
  // What else it takes, ending the list in the refusal ("a number from 1 to
  // 9"), and whether a value is one of those.
  std::string otherValues{};
  bool (*isOtherValue)(const std::string& value) = nullptr;
  std::string needs = "a value";  // what a missing value is called: "--config needs a file name"
  bool emptyIsMissing = false;    // "--config=" names no file either
  std::string shown{};            // the usage's left column, when not the name and value
  // What a switch given a value is told, in place of "--help takes no value".
  std::string valueRefused{};
};

// A program's command line: its options, and how it speaks of mistakes.
struct CommandLine {
  std::string program{};      // "plexbar": starts every message
  std::string helpCommand{};  // "plexbar --help": where a mistake points
  std::string mode{};         // "--serve": said of an option unknown in this mode of the program
  std::vector<Option> options{};
  // "-" alone is an option, and so unknown; elsewhere it is an operand (the
  // standard output, a file so named).
  bool dashIsOption = false;
  // The usage: the lines before the options, the column their help starts
  // in, the lines after them.
  std::string synopsis{};
  size_t helpColumn = 16;
  std::string footer{};
};

// An option as given: the declaration, its value, and where it stood.
struct GivenOption {
  const Option* option = nullptr;
  std::string value;  // "" for a switch
  size_t at = 0;      // its index among the arguments
};

struct Arguments {
  std::vector<GivenOption> options;   // in the order given
  std::vector<std::string> operands;  // the rest, in order
};

// Reads `args` (without the program name): an argument starting with '-' is
// an option until "--"; a long one takes its value as "--name value" or
// "--name=value", a short one as "-o value". False, with the first mistake as
// the program tells it (usageMistake) in `err`, when they are not the
// declared options with their values. The declarations must outlive `read`.
bool readArguments(const CommandLine& line, const std::vector<std::string>& args, Arguments* read,
                   std::string* err);

// Whether `name` ("--check") was given.
bool given(const Arguments& read, const std::string& name);

// A refused command line as every program says it: "PROGRAM: MESSAGE", what
// the program puts `between` (its usage lines, say), then the pointer to
// the help. Ends in a newline.
std::string usageMistake(const CommandLine& line, const std::string& message,
                         const std::string& between = "");

// Prints the mistake (usageMistake's text) on standard error and gives the
// status of wrong usage, 2.
int usageRefused(Console& console, const std::string& mistake);

// The usage: the synopsis, a line or more for each option with help, the
// footer.
std::string usageText(const CommandLine& line);

// Of `words`, the nearest to a mistyped `word`, or "" when none is near: at
// most two letters changed, added, dropped or swapped, in a word of three
// letters or more.
std::string nearestWord(const std::string& word, const std::vector<std::string>& words);

}  // namespace plexbar
