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

// Whether the command line asks for the studio.
bool asksForStudio(const std::vector<std::string>& args);

// False, with what is wrong in `err`.
bool parseServeOptions(const std::vector<std::string>& args, ServeOptions* options,
                       std::string* err);

inline const char kServeUsage[] =
    "usage: plexview --serve [DIR] [--port N] [--listen ADDR] [--fonts DIR]\n"
    "Serves a studio for the menus of DIR (default: the current directory) to a web\n"
    "browser: every caller's screen, the configuration beside them with plexbar --check's\n"
    "verdict at each line, redrawn as it is edited and as the files change on disk.\n"
    "Writes plexbars.cfg and display files only when the page's Save or Generate asks.\n"
    "Open the address it prints: it holds this start's access token.\n"
    "  --port N        the port to listen on (default: a free one)\n"
    "  --listen ADDR   listen on ADDR instead of 127.0.0.1 (other machines can then\n"
    "                  reach the studio; the token is all that stops them)\n"
    "  --fonts DIR     the folder of the BGI stroke fonts for RIP pictures (plexview --help)\n"
    "Stops on Ctrl+C. Exit status: 0 stopped, 1 cannot serve, 2 wrong usage.";

}  // namespace plexbar
