/*
 * Reads the command line of the studio's serving mode. One table, kServe, drives the parsing, the
 * usage text and the wording of mistakes, so an option added there also needs its branch in
 * parseServeOptions to have an effect. asksForStudio looks at the raw arguments on its own,
 * without the table.
 */
#include "studio/serve_options.h"

#include <cerrno>
#include <cstdlib>

#include "platform/argument_reader.h"

namespace plexbar {

namespace {

// "--serve" is listed like the other options because the arguments are passed to the reader with
// it still among them.
const CommandLine kServe = {
    .program = "plexview",
    .helpCommand = "plexview --serve --help",
    .mode = "--serve",
    .options =
        {
            {.name = "--serve"},
            {.name = "--port", .value = "N", .help = "the port to listen on (default: a free one)"},
            {.name = "--listen",
             .value = "ADDR",
             .help = "listen on ADDR instead of 127.0.0.1 (other machines can then\n"
                     "reach the studio; the token is all that stops them)",
             .needs = "an address",
             .emptyIsMissing = true},
            {.name = "--fonts",
             .value = "DIR",
             .help = "the folder of the BGI stroke fonts for RIP pictures (plexview --help)"},
            {.name = "--help", .shortName = "-h"},
        },
    .synopsis =
        "usage: plexview --serve [DIR] [--port N] [--listen ADDR] [--fonts DIR]\n"
        "Serves a studio for the menus of DIR (default: the current directory) to a web\n"
        "browser: every caller's screen, the configuration beside them with plexbar --check's\n"
        "verdict at each line, redrawn as it is edited and as the files change on disk.\n"
        "Writes plexbars.cfg and display files only when the page's Save or Generate asks.\n"
        "Open the address it prints: it holds this start's access token.\n",
    .footer = "Stops on Ctrl+C. Exit status: 0 stopped, 1 cannot serve, 2 wrong usage.",
};

// Accepts 0 to 65535 and leaves `port` alone on refusal.
bool portNumber(const std::string& text, int* port) {
  char* end = nullptr;
  // strtol sets errno on overflow but does not reset it on success, so a stale value would refuse
  // a good number.
  errno = 0;
  long number = std::strtol(text.c_str(), &end, 10);
  // Empty text needs its own test: strtol returns 0 for it with `end` on the terminator, which
  // would pass as port 0. A nonzero `*end` means text after the digits, as in "80x".
  if (text.empty() || *end || errno || number < 0 || number > 65535) return false;
  *port = static_cast<int>(number);
  return true;
}

}  // namespace

bool asksForStudio(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    // What follows "--" is an operand, even if it is spelled "--serve".
    if (a == "--") return false;
    if (a == "--serve") return true;
  }
  return false;
}

std::string serveUsage() { return usageText(kServe); }

bool parseServeOptions(const std::vector<std::string>& args, ServeOptions* options,
                       std::string* err) {
  Arguments read;
  if (!readArguments(kServe, args, &read, err)) return false;
  // Options are stored as they are met, so a failure further on leaves the earlier ones in
  // `options`. "--help" merely sets a flag, and the remaining arguments are still checked.
  for (const GivenOption& g : read.options) {
    if (g.option->name == "--help") options->usage = true;
    if (g.option->name == "--listen") {
      options->address = g.value;
      // Lets the caller tell an address that was asked for from the default, even when the two are
      // equal.
      options->addressGiven = true;
    }
    if (g.option->name == "--fonts") options->fonts = g.value;
    if (g.option->name == "--port" && !portNumber(g.value, &options->port)) {
      *err = usageMistake(kServe, "--port takes a number from 0 to 65535, not '" + g.value + "'");
      return false;
    }
  }
  if (read.operands.size() > 1) {
    *err = usageMistake(kServe, "--serve takes one directory");
    return false;
  }
  if (!read.operands.empty()) options->dir = read.operands[0];
  return true;
}

}  // namespace plexbar
