/*
 * Produces what a caller's terminal shows for a display file. viewCaller runs the host's reading
 * first, then turns the received bytes into either RIP commands or a drawn text screen;
 * drawRipScene makes the picture from such commands in a separate step.
 */
#include "picture/caller_view.h"

#include "picture/icon_files.h"
#include "picture/rip_fonts.h"
#include "reader/route_report.h"

namespace plexbar {

bool viewCaller(const std::string& display, const Caller& caller, const std::string& ripKey,
                CallerView* view, std::string* err) {
  *view = CallerView{};
  Caller reader = caller;
  // Added to the copy only when missing, so the caller's own keys stay unchanged and none is
  // doubled.
  if (!ripKey.empty() && reader.keys.find(ripKey) == std::string::npos) reader.keys += ripKey;
  if (!readDisplayFile(display, reader, &view->reading, err)) return false;
  const Reading& r = view->reading;
  view->rip = !ripKey.empty() && r.end == DisplayEnd::RipEndOfScene;
  if (view->rip)
    view->commands = parseRip(r.received, r.from);
  else
    view->notes = drawReceived(view->screen, r.received, r.from);
  return true;
}

std::string firstRipProblem(const RipStream& commands) {
  if (commands.problems.empty()) return "";
  const RipProblem& p = commands.problems[0];
  return "byte " + std::to_string(p.offset) + ": " + printable(p.message);
}

bool drawRipScene(FileSystem& fs, const std::string& displayName, const RipStream& commands,
                  RipScene* scene, std::string* err) {
  // Fonts come first: if they fail, *scene is left untouched.
  if (!loadRipFonts(err)) return false;
  *scene = ripScene(commands, iconsBeside(fs, displayName));
  return true;
}

}  // namespace plexbar
