// The studio's work on the server for one edit of plexbars.cfg, without the
// browser: finding the menu, the run in memory and --check's JSON report (what
// the page's preview request costs before its reply is written), then the
// screen of the caller in focus. Processor time of this thread, which the
// load of other processes stretches less than the clock; the clock too.
// Usage: plexbar_studio_preview_bench DIR [EDITS]   (DIR: the examples built,
// as bench/studio_bench.sh makes them). Reports; never fails on a time.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "config/levels.h"
#include "platform/real_file_system.h"
#include "studio/caller_screens.h"
#include "studio/dir_file_system.h"
#include "studio/menu_list.h"
#include "studio/page_check.h"
#include "studio/preview.h"

namespace plexbar {
namespace {

double now(clockid_t clock) {
  timespec t;
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The edits bench/studio_bench.mjs makes: the header colours of four menu
// types (every text screen changes), or the RIP buttons in a row (every RIP
// screen does).
std::string edited(const std::string& text, bool rip, int i) {
  static const char* kColours[] = {"$3F", "$4E", "$1F", "$5E", "$2F", "$6F"};
  if (rip)
    return std::regex_replace(text, std::regex("RIP_BUTTONSPERLINE \\S+"),
                              "RIP_BUTTONSPERLINE " + std::to_string(3 + i % 3));
  return std::regex_replace(text, std::regex("([NMFC])HEADER \\S+"),
                            std::string("$1HEADER ") + kColours[i % 6]);
}

struct Times {
  std::vector<double> cpu, wall;
};

std::string summary(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  auto at = [&](double q) { return v[std::min(v.size() - 1, static_cast<size_t>(q * v.size()))]; };
  char out[96];
  snprintf(out, sizeof out, "median %6.2f ms, 90th percentile %6.2f ms", at(0.5), at(0.9));
  return out;
}

int run(const std::string& dirName, int edits) {
  RealFileSystem real;
  DirFileSystem dir(real, dirName);
  std::string text;
  if (!dir.readFile("plexbars.cfg", &text).ok()) {
    fprintf(stderr, "plexbar_studio_preview_bench: %s/plexbars.cfg: cannot be read\n",
            dirName.c_str());
    return 1;
  }
  FILE* load = fopen("/proc/loadavg", "r");
  char loadavg[64] = "?";
  if (load && fgets(loadavg, sizeof loadavg, load)) *strchr(loadavg, ' ') = 0;
  if (load) fclose(load);
  printf("%d edits each; load average %s\n", edits, loadavg);
  for (const char* name : {"MAIN", "SETTINGS"}) {
    for (bool rip : {false, true}) {
      Times preview, focus;
      for (int i = 0; i < edits; ++i) {
        std::string config = edited(text, rip, i);
        double cpu = now(CLOCK_THREAD_CPUTIME_ID), wall = now(CLOCK_MONOTONIC);
        std::optional<MenuEntry> menu = findMenu(dir, name);
        if (!menu) {
          fprintf(stderr, "plexbar_studio_preview_bench: no menu %s in %s\n", name,
                  dirName.c_str());
          return 1;
        }
        Preview made = makePreview(dir, *menu, config);
        PageCheck check = checkForPage(dir, config, made);
        double cpuMade = now(CLOCK_THREAD_CPUTIME_ID), wallMade = now(CLOCK_MONOTONIC);
        preview.cpu.push_back(cpuMade - cpu);
        preview.wall.push_back(wallMade - wall);
        // The page's caller in focus at first: NORMAL, as the help level
        // the configuration gives; a RIP caller after a RIP edit. A cache of
        // its own each time: the edit changed the screen.
        PictureCache cache;
        CallerScreen screen;
        std::string err;
        int level = Level::NORMAL;
        if (!drawCallerScreen(dir, made, level, made.settings.helpLevel[levelSlot(level)], "", rip,
                              false, cache, &screen, &err)) {
          fprintf(stderr, "plexbar_studio_preview_bench: %s\n", err.c_str());
          return 1;
        }
        focus.cpu.push_back(now(CLOCK_THREAD_CPUTIME_ID) - cpuMade);
        focus.wall.push_back(now(CLOCK_MONOTONIC) - wallMade);
      }
      printf("%s, %s:\n", name, rip ? "RIP layout" : "text colours");
      printf("  run and --check:      processor %s; clock %s\n", summary(preview.cpu).c_str(),
             summary(preview.wall).c_str());
      printf("  the screen in focus:  processor %s; clock %s\n", summary(focus.cpu).c_str(),
             summary(focus.wall).c_str());
    }
  }
  return 0;
}

}  // namespace
}  // namespace plexbar

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    fprintf(stderr, "usage: plexbar_studio_preview_bench DIR [EDITS]\n");
    return 2;
  }
  return plexbar::run(argv[1], argc == 3 ? atoi(argv[2]) : 200);
}
