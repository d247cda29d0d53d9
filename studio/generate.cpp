#include "studio/generate.h"

#include "driver/run.h"
#include "platform/console.h"
#include "studio/menu_list.h"

namespace plexbar {

int generateOnDisk(FileSystem& dir, const std::vector<std::string>& menuNames,
                   std::string* console) {
  std::vector<std::string> args = {"--"};
  if (menuNames.empty())
    for (const MenuEntry& menu : listMenus(dir)) args.push_back(menu.name);
  else
    args.insert(args.end(), menuNames.begin(), menuNames.end());
  if (args.size() == 1) {
    *console = "no compiled menu (.MNU) here\n";
    return 2;
  }
  CapturingConsole captured{console};
  return runPlexbar(args, dir, captured, Build::Dos);
}

}  // namespace plexbar
