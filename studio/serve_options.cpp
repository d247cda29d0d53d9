#include "studio/serve_options.h"

#include <cerrno>
#include <cstdlib>

#include "platform/argument_reader.h"

namespace plexbar {

namespace {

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
            {.name = "--help", .shortName = "-h"},
        },
    .synopsis =
        "usage: plexview --serve [DIR] [--port N] [--listen ADDR]\n"
        "Serves a studio for the menus of DIR (default: the current directory) to a web\n"
        "browser: every caller's screen, the configuration beside them with plexbar --check's\n"
        "verdict at each line, redrawn as it is edited and as the files change on disk.\n"
        "Writes plexbars.cfg and display files only when the page's Save or Generate asks.\n"
        "Open the address it prints: it holds this start's access token.\n",
    .footer = "Stops on Ctrl+C. Exit status: 0 stopped, 1 cannot serve, 2 wrong usage.",
};

}  // namespace

bool asksForStudio(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--") return false;
    if (a == "--serve") return true;
  }
  return false;
}

std::string serveUsage() { return usageText(kServe); }

bool parseServeOptions(const std::vector<std::string>& args, ServeOptions* options,
                       std::string* err) {
  ServeOptions& o = *options;
  Arguments read;
  ArgumentProblem problem;
  if (!readArguments(kServe, args, &read, &problem)) {
    *err = usageMistake(kServe, problem.message);
    return false;
  }
  if (read.operands.size() > 1) {
    *err = usageMistake(kServe, "--serve takes one directory");
    return false;
  }
  if (!read.operands.empty()) o.dir = read.operands[0];
  for (const GivenOption& g : read.options) {
    const std::string& name = g.option->name;
    const std::string& v = g.value;
    if (name == "--help") {
      o.usage = true;
    } else if (name == "--port") {
      char* end = nullptr;
      errno = 0;
      long port = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end || errno || port < 0 || port > 65535) {
        *err = usageMistake(kServe, "--port takes a number from 0 to 65535, not '" + v + "'");
        return false;
      }
      o.port = static_cast<int>(port);
    } else if (name == "--listen") {
      o.address = v;
      o.addressGiven = true;
    }
  }
  return true;
}

}  // namespace plexbar
