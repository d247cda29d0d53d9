#include "studio/routes.h"

#include <atomic>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/cp437.h"
#include "studio/configuration_file.h"
#include "studio/connections.h"
#include "studio/generate.h"
#include "studio/menu_list.h"
#include "studio/page_check.h"
#include "studio/page_files.h"
#include "studio/request_checks.h"
#include "studio/screen_request.h"
#include "studio/studio_json.h"

namespace plexbar {

namespace {

using json = nlohmann::json;
using Request = httplib::Request;
using Response = httplib::Response;

constexpr size_t kKeptPreviews = 8;
// Each waiting page holds a worker thread; the rest are kept for the pages'
// other requests.
constexpr int kMostWaits = 8;

std::string utf8(const std::string& cp437) { return cp437ToUtf8(cp437); }

void reply(Response& res, const json& body) { res.set_content(jsonText(body), "application/json"); }

// --- what a request carries ---

bool parseBody(const Request& req, Response& res, json* body) {
  *body = json::parse(req.body, nullptr, false);
  if (body->is_discarded() || !body->is_object()) {
    refuse(res, 400, "the request's body is not a JSON object");
    return false;
  }
  return true;
}

// A text field of the body: "" when missing; a refusal when of another type.
bool textField(const json& body, const char* name, Response& res, std::string* text) {
  auto it = body.find(name);
  if (it == body.end()) return true;
  if (!it->is_string()) {
    refuse(res, 400, std::string("the request's \"") + name + "\" must be text");
    return false;
  }
  *text = it->get<std::string>();
  return true;
}

// A true-or-false field of the body: false when missing.
bool flagField(const json& body, const char* name, Response& res, bool* flag) {
  auto it = body.find(name);
  if (it == body.end()) return true;
  if (!it->is_boolean()) {
    refuse(res, 400, std::string("the request's \"") + name + "\" must be true or false");
    return false;
  }
  *flag = it->get<bool>();
  return true;
}

// The body's menu, as the page shows its name (each byte of the file name as
// its CP437 character), back to the bytes of the file name; "" when it has
// no such bytes.
bool menuField(const json& body, Response& res, std::string* name) {
  std::string shown;
  if (!textField(body, "menu", res, &shown)) return false;
  uint32_t missing = 0;
  if (!cp437FromUtf8(shown, name, &missing)) name->clear();
  return true;
}

// The page's text as the configuration's CP437 bytes; false with a refusal.
bool configurationBytes(const std::string& text, Response& res, std::string* bytes) {
  uint32_t missing = 0;
  if (!cp437FromUtf8(text, bytes, &missing)) {
    refuse(res, 422, "the configuration holds a character that code page 437 has not");
    return false;
  }
  if (bytes->size() > kMaxConfigurationBytes) {
    refuse(res, 413, "the configuration is larger than 256 KiB");
    return false;
  }
  return true;
}

// The preview a request names; null when a newer one has replaced it.
std::shared_ptr<const Preview> findPreview(Studio& studio, uint64_t id) {
  std::lock_guard<std::mutex> lock(studio.mutex);
  auto it = studio.previews.find(id);
  return it == studio.previews.end() ? nullptr : it->second;
}

bool drawScreen(Studio& studio, const Preview& preview, const ScreenAsked& asked, json* out,
                std::string* err) {
  CallerScreen screen;
  if (!drawCallerScreen(studio.dir, preview, asked.level, asked.help, asked.keys, asked.rip,
                        asked.picture, studio.pictures, &screen, err))
    return false;
  *out = screenJson(screen);
  return true;
}

// --- the handlers ---

void page(Response& res, const std::string& name) {
  std::optional<PageFile> file = pageFile(name);
  res.set_content(std::string(file->bytes), file->mediaType.c_str());
}

void indexPage(Studio&, const Request&, Response& res) { page(res, "index.html"); }

void stylePage(Studio&, const Request&, Response& res) { page(res, "studio.css"); }

void scriptPage(Studio&, const Request&, Response& res) { page(res, "studio.js"); }

void menus(Studio& studio, const Request&, Response& res) {
  std::lock_guard<std::mutex> lock(studio.mutex);
  json list = json::array();
  for (const MenuEntry& m : listMenus(studio.dir)) list.push_back(menuJson(m));
  reply(res, json{{"dir", studio.dirName}, {"menus", list}});
}

void configuration(Studio& studio, const Request&, Response& res) {
  std::lock_guard<std::mutex> lock(studio.mutex);
  ConfigurationFile file = readConfigurationFile(studio.dir);
  if (file.tooLarge)
    return refuse(res, 413,
                  utf8(file.name) + " is larger than 256 KiB, more than the studio edits");
  reply(res, json{{"name", utf8(file.name)},
                  {"exists", file.exists},
                  {"text", utf8(file.bytes)},
                  {"version", file.version}});
}

void preview(Studio& studio, const Request& req, Response& res) {
  json body;
  if (!parseBody(req, res, &body)) return;
  std::optional<std::string> configuration;
  if (body.contains("config")) {
    std::string text, bytes;
    if (!textField(body, "config", res, &text) || !configurationBytes(text, res, &bytes)) return;
    configuration = bytes;
  }
  std::string name;
  if (!menuField(body, res, &name)) return;
  // The caller in focus comes with the preview: one round trip less between
  // an edit and its screen.
  std::optional<ScreenAsked> focus;
  if (auto it = body.find("focus"); it != body.end()) {
    focus.emplace();
    if (std::string problem = screenFromJson(*it, &*focus); !problem.empty())
      return refuse(res, 400, problem);
  }
  std::lock_guard<std::mutex> lock(studio.mutex);
  // No menu asked, and none to ask for: the configuration is checked alone.
  if (name.empty() && listMenus(studio.dir).empty()) {
    PageCheck check = checkForPage(studio.dir, configuration);
    return reply(res, previewJson(0, nullptr, check, bannerFor(studio.dirName, nullptr, check)));
  }
  std::optional<MenuEntry> menu = findMenu(studio.dir, name);
  if (!menu) return refuse(res, 404, "no such menu in " + studio.dirName);
  auto made = std::make_shared<Preview>(makePreview(studio.dir, *menu, configuration));
  uint64_t id = studio.nextPreview++;
  studio.previews[id] = made;
  while (studio.previews.size() > kKeptPreviews) studio.previews.erase(studio.previews.begin());
  PageCheck check = checkForPage(studio.dir, configuration, *made);
  json out = previewJson(id, made.get(), check, bannerFor(studio.dirName, made.get(), check));
  if (focus) {
    json screen;
    std::string err;
    if (!drawScreen(studio, *made, *focus, &screen, &err)) return refuse(res, 500, utf8(err));
    out["focus"] = screen;
  }
  reply(res, out);
}

void screen(Studio& studio, const Request& req, Response& res) {
  ScreenQuery query{req.get_param_value("level"), req.get_param_value("help"),
                    req.get_param_value("keys"), req.get_param_value("rip"),
                    req.get_param_value("picture")};
  std::optional<uint64_t> id = wholeNumber<uint64_t>(req.get_param_value("preview"));
  if (!id) return refuse(res, 400, "level and preview must be numbers");
  ScreenAsked asked;
  if (std::string problem = screenFromQuery(query, &asked); !problem.empty())
    return refuse(res, 400, problem);
  std::shared_ptr<const Preview> preview = findPreview(studio, *id);
  if (!preview) return refuse(res, 410, "that preview is gone; a newer one replaced it");
  // Drawn outside the studio's lock: the screens of a preview are drawn side
  // by side, on as many cores as there are.
  json out;
  std::string err;
  if (!drawScreen(studio, *preview, asked, &out, &err)) return refuse(res, 500, utf8(err));
  reply(res, out);
}

// Many callers at once: "callers" is LEVEL:HELP:RIP,...
void screens(Studio& studio, const Request& req, Response& res) {
  std::optional<uint64_t> id = wholeNumber<uint64_t>(req.get_param_value("preview"));
  if (!id) return refuse(res, 400, "callers are LEVEL:HELP:RIP,... and preview a number");
  std::vector<ScreenAsked> callers;
  if (std::string problem =
          screensFromList(req.get_param_value("callers"), req.get_param_value("keys"), &callers);
      !problem.empty())
    return refuse(res, 400, problem);
  std::shared_ptr<const Preview> preview = findPreview(studio, *id);
  if (!preview) return refuse(res, 410, "that preview is gone; a newer one replaced it");
  // On two threads: a RIP picture takes the time of dozens of text screens.
  std::vector<json> drawn(callers.size());
  std::vector<std::string> errors(callers.size());
  std::atomic<size_t> next{0};
  auto draw = [&] {
    for (size_t i; (i = next++) < callers.size();)
      if (!drawScreen(studio, *preview, callers[i], &drawn[i], &errors[i]) && errors[i].empty())
        errors[i] = "the picture cannot be drawn";
  };
  std::thread helper(draw);
  draw();
  helper.join();
  for (const std::string& err : errors)
    if (!err.empty()) return refuse(res, 500, utf8(err));
  reply(res, json{{"screens", drawn}});
}

void font(Studio&, const Request&, Response& res) {
  std::string png, err;
  if (!fontSheet(&png, &err)) return refuse(res, 500, utf8(err));
  reply(res, json{{"picture", dataAddress("image/png", png)}});
}

// Ends when the directory changes, when the studio stops, when the page has
// gone (a reload leaves its wait behind) or after answerWithin.
void waitForChange(Studio& studio, const Request& req, Response& res) {
  uint64_t since = wholeNumber<uint64_t>(req.get_param_value("since")).value_or(0);
  res.set_header("Connection", "close");
  if (++studio.waits > kMostWaits) {
    --studio.waits;
    return refuse(res, 503, "too many pages wait for changes; close some of the studio's tabs");
  }
  auto until = std::chrono::steady_clock::now() + studio.answerWithin;
  std::unique_lock<std::mutex> lock(studio.changeMutex);
  while (studio.diskVersion == since && !studio.stopping &&
         std::chrono::steady_clock::now() < until) {
    studio.changed.wait_for(lock, std::chrono::milliseconds(250));
    if (clientHasGone()) break;
  }
  --studio.waits;
  reply(res, json{{"version", studio.diskVersion}});
}

void save(Studio& studio, const Request& req, Response& res) {
  json body;
  if (!parseBody(req, res, &body)) return;
  std::string text, version, bytes;
  if (!textField(body, "text", res, &text) || !textField(body, "version", res, &version)) return;
  // Without a text the file would be emptied.
  if (!body.contains("text")) return refuse(res, 400, "the request has no text to save");
  if (!configurationBytes(text, res, &bytes)) return;
  std::lock_guard<std::mutex> lock(studio.mutex);
  std::string message, saved;
  SaveOutcome outcome = saveConfiguration(studio.dir, text, version, &message, &saved);
  studio.log("Save: " + message);
  switch (outcome) {
    case SaveOutcome::Saved:
      return reply(res, json{{"message", utf8(message)}, {"version", saved}});
    case SaveOutcome::ChangedOnDisk: return refuse(res, 409, utf8(message));
    case SaveOutcome::Refused: return refuse(res, 500, utf8(message));
  }
}

json generationJson(const GenerateJob::Progress& progress) {
  if (progress.running)
    return json{{"running", true}, {"job", progress.id}, {"console", utf8(progress.console)}};
  const GenerateResult& r = progress.result;
  json written = json::array(), warnings = json::array(), failures = json::array();
  for (const std::string& name : r.written) written.push_back(utf8(name));
  for (const std::string& text : r.warnings) warnings.push_back(utf8(text));
  for (const std::string& text : r.failures) failures.push_back(utf8(text));
  return json{{"status", r.status},    {"console", utf8(progress.console)},
              {"written", written},    {"warnings", warnings},
              {"failures", failures},  {"summary", utf8(r.summary)},
              {"severity", r.severity}};
}

// Writes display files on a thread of its own: the reply brings the status
// and lines when the run ends within answerWithin, otherwise the lines so
// far and the job to ask about again (generation).
void generate(Studio& studio, const Request& req, Response& res) {
  json body;
  if (!parseBody(req, res, &body)) return;
  bool all = false;
  std::string name;
  if (!flagField(body, "all", res, &all) || !menuField(body, res, &name)) return;
  std::vector<std::string> names;
  if (!all) {
    std::lock_guard<std::mutex> lock(studio.mutex);
    std::optional<MenuEntry> menu = findMenu(studio.dir, name);
    // A directory without menus is told as Generate all tells it.
    if (!menu && !(name.empty() && listMenus(studio.dir).empty()))
      return refuse(res, 404, "no such menu in " + studio.dirName);
    if (menu) names.push_back(menu->name);
  }
  // Never all of them for a Generate of one menu, whatever came since.
  bool none = !all && names.empty();
  std::string what = all ? "Generate all" : "Generate " + name;
  uint64_t id = 0;
  bool started = studio.generation.start(
      [&studio, names, none, what](Console& console) {
        std::lock_guard<std::mutex> lock(studio.mutex);
        GenerateResult result = none ? nothingToGenerate(console, studio.dirName)
                                     : generateOnDisk(studio.dir, names, console, studio.dirName);
        studio.log(what + ": " + result.summary);
        return result;
      },
      &id);
  if (!started) return refuse(res, 409, "Generate is still writing display files; wait for it");
  reply(res, generationJson(studio.generation.progress(studio.answerWithin, clientHasGone)));
}

// Where the run of Generate is: ?job= as its first reply gave it.
void generation(Studio& studio, const Request& req, Response& res) {
  std::optional<uint64_t> id = wholeNumber<uint64_t>(req.get_param_value("job"));
  GenerateJob::Progress progress = studio.generation.progress(std::chrono::milliseconds(0));
  if (!id || *id != progress.id)
    return refuse(res, 410, "that run of Generate is gone; a newer one replaced it");
  reply(res, generationJson(studio.generation.progress(studio.answerWithin, clientHasGone)));
}

// --- in front of them ---

void guard(httplib::Server& server, Studio& studio) {
  httplib::Headers headers;
  for (const auto& [name, value] : replyHeaders()) headers.emplace(name, value);
  server.set_default_headers(headers);
  server.set_pre_routing_handler([&](const Request& req, Response& res) {
    RequestFacts facts;
    facts.method = req.method;
    facts.path = req.path;
    facts.host = req.get_header_value("Host");
    if (req.has_header("Origin")) facts.origin = req.get_header_value("Origin");
    facts.token = req.get_header_value(kTokenHeader.c_str());
    std::optional<Refusal> refusal = checkRequest(studio.access, facts);
    if (!refusal) return httplib::Server::HandlerResponse::Unhandled;
    refuse(res, refusal->status, refusal->message);
    return httplib::Server::HandlerResponse::Handled;
  });
  // Every refusal ends its connection (what is left of the request is never
  // read), and says so; httplib's own (too large, unknown path, malformed)
  // get a message too.
  server.set_error_handler([](const Request&, Response& res) {
    res.set_header("Connection", "close");
    if (!res.body.empty()) return;
    std::string message = res.status == 413   ? "refused: the request is larger than 1 MiB"
                          : res.status == 414 ? "refused: the request's address is too long"
                          : res.status == 404 ? "no such page"
                                              : "refused: a malformed request (status " +
                                                    std::to_string(res.status) + ")";
    refuse(res, res.status, message);
  });
  server.set_exception_handler([](const Request&, Response& res, std::exception_ptr ep) {
    std::string what = "unknown";
    try {
      std::rethrow_exception(ep);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    refuse(res, 500, "the studio failed on this request: " + what);
  });
}

}  // namespace

const std::vector<Route>& studioRoutes() {
  static const std::vector<Route> kRoutes = {
      {"GET", "/", indexPage},
      {"GET", "/studio.css", stylePage},
      {"GET", "/studio.js", scriptPage},
      {"GET", "/api/menus", menus},
      {"GET", "/api/config", configuration},
      {"POST", "/api/preview", preview},
      {"GET", "/api/screen", screen},
      {"GET", "/api/screens", screens},
      {"GET", "/api/font", font},
      {"GET", "/api/wait", waitForChange},
      {"POST", "/api/save", save},
      {"POST", "/api/generate", generate},
      {"GET", "/api/generate", generation},
  };
  return kRoutes;
}

RouteHandler findRoute(const std::string& method, const std::string& path) {
  for (const Route& route : studioRoutes())
    if (method == route.method && path == route.path) return route.handle;
  return nullptr;
}

void refuse(Response& res, int status, const std::string& message) {
  res.status = status;
  res.set_content(errorJson(message), "application/json");
}

void installRoutes(httplib::Server& server, Studio& studio) {
  guard(server, studio);
  for (const Route& route : studioRoutes()) {
    // Paths are matched whole and as written, never as patterns.
    std::string pattern;
    for (const char* c = route.path; *c; ++c) {
      if (std::string("\\^$.|?*+()[]{}").find(*c) != std::string::npos) pattern += '\\';
      pattern += *c;
    }
    auto handler = [&studio, handle = route.handle](const Request& req, Response& res) {
      handle(studio, req, res);
    };
    if (std::string(route.method) == "GET")
      server.Get(pattern, handler);
    else
      server.Post(pattern, handler);
  }
}

}  // namespace plexbar
