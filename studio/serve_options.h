#pragma once
#include <string>
#include <vector>

namespace plexbar {

// plexview --serve [DIR] [--port N] [--listen ADDR] [--fonts DIR]
struct ServeOptions {
  std::string dir = ".";
  int port = 0;  // 0: a free port
  std::string address = "127.0.0.1";
  bool addressGiven = false;
  std::string fonts;  // the folder of the BGI stroke fonts, "" to search
  bool usage = false;
};

// Whether the command line asks for the studio: --serve before any "--".
bool asksForStudio(const std::vector<std::string>& args);

// False, with what to print on standard error in `err` (the mistake, then the
// pointer to --help).
bool parseServeOptions(const std::vector<std::string>& args, ServeOptions* options,
                       std::string* err);

// What plexview --serve --help shows, without a final newline.
std::string serveUsage();

}  // namespace plexbar
