/*
 * Turns the studio's model structures into the JSON its page receives. CP437 strings such as
 * titles, console lines and button labels pass through utf8() as they are put in, while bytes that
 * are no text, pictures and screen cells, go as base64. menuJson, previewJson and screenJson build
 * values; jsonText makes the final string, and errorJson goes through it too. Nothing here keeps
 * state between calls.
 */
#include "studio/studio_json.h"

#include "config/levels.h"
#include "menu/key_letters.h"
#include "platform/cp437.h"
#include "studio/base64.h"

namespace plexbar {

using json = nlohmann::json;

namespace {

std::string utf8(const std::string& cp437) { return cp437ToUtf8(cp437); }

}  // namespace

std::string jsonText(const json& body) {
  // The library's default handler throws on a string that is not valid UTF-8; with replace, one
  // odd byte cannot cost the page its whole answer. The indent of -1 keeps the body on one line.
  return body.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string errorJson(const std::string& message) { return jsonText(json{{"error", message}}); }

std::string dataAddress(const std::string& mediaType, const std::string& bytes) {
  return "data:" + mediaType + ";base64," + base64(bytes);
}

json menuJson(const MenuEntry& m) {
  return json{{"file", utf8(m.file)},
              {"name", utf8(m.name)},
              {"title", utf8(m.title)},
              {"type", m.type},
              {"problem", utf8(m.problem)}};
}

json previewJson(uint64_t id, const Preview* preview, const PageCheck& check,
                 const Banner& banner) {
  // The report is already JSON text, so it is parsed to nest as a value rather than as a quoted
  // string. These four keys are set whether or not there is a preview.
  json out{{"report", json::parse(check.report, nullptr, false)},
           {"menuProblem", utf8(check.menuProblem)},
           {"ripKey", check.ripKey},
           {"banner", banner.cause.empty()
                          ? json(nullptr)
                          : json{{"cause", utf8(banner.cause)}, {"next", utf8(banner.next)}}}};
  if (!preview) {
    out.update(json{{"id", nullptr},
                    {"menu", nullptr},
                    {"display", ""},
                    {"bytes", 0},
                    {"console", ""},
                    {"levels", json::array()},
                    {"options", json::array()}});
    return out;
  }
  const Preview& p = *preview;
  json levels = json::array();
  // The settings' arrays are indexed by levelSlot(level), not by the level's own number.
  for (int level : kDrawnLevels)
    levels.push_back(json{{"level", level},
                          {"name", levelName(level)},
                          {"help", p.settings.helpLevel[levelSlot(level)]},
                          {"hasMenu", p.settings.hasMenu[levelSlot(level)] == 1}});
  json options = json::array();
  // Slots count from 1, and both bounds hold: a count above kMaxOptions reads no further than the
  // table's limit. Empty options are skipped but the others keep their slot, so texts in 1 and 3
  // alone are sent as slots 1 and 3.
  for (int slot = 1; slot <= p.compiled.optionCount && slot <= kMaxOptions; ++slot) {
    const MenuOption& o = p.compiled.option(slot);
    if (o.text.empty()) continue;
    options.push_back(json{{"slot", slot},
                           {"text", utf8(o.text)},
                           {"command", o.command},
                           {"level", o.minPriv},
                           {"keys", keyLetters(o.keys)}});
  }
  out.update(json{{"id", id},
                  {"menu", menuJson(p.menu)},
                  {"display", utf8(p.displayName)},
                  {"bytes", p.display.size()},
                  {"status", p.status},
                  {"console", utf8(p.console)},
                  {"levels", levels},
                  {"options", options}});
  return out;
}

json screenJson(const CallerScreen& screen) {
  json buttons = json::array();
  for (const ClickableButton& b : screen.buttons)
    buttons.push_back(json{{"box", {b.x0, b.y0, b.x1, b.y1}},
                           {"label", utf8(b.label)},
                           {"hostCommand", utf8(b.hostCommand)},
                           {"hotKey", b.hotKey}});
  // A screen without a picture sends an empty string, not a data: address with no data behind it.
  json out{{"outcome", utf8(screen.outcome)},
           {"failed", screen.failed},
           {"picture", screen.picture.empty() ? "" : dataAddress(screen.mediaType, screen.picture)},
           {"cells", base64(screen.cells)},
           {"rip", screen.rip},
           {"buttons", buttons}};
  // Where the picture's black rows begin, for the page to cut them off
  // without reading the picture's pixels back.
  if (screen.rowsDrawn >= 0) out["rows"] = screen.rowsDrawn;
  return out;
}

}  // namespace plexbar
