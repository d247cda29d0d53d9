#include "studio/studio_server.h"

#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "config/levels.h"
#include "menu/key_letters.h"
#include "platform/cp437.h"
#include "platform/directory_watch.h"
#include "studio/caller_screens.h"
#include "studio/connection_deadline.h"
#include "studio/dir_file_system.h"
#include "studio/page_files.h"
#include "studio/request_checks.h"
#include "studio/studio_model.h"

namespace plexbar {

namespace {

using json = nlohmann::json;

// Far above any configuration a sysop writes (its lines are cut at 255
// bytes) and above the largest compiled menu; the body is held in memory.
constexpr size_t kMaxRequestBytes = 1 << 20;
// A request that sends nothing for this long is dropped, and so is a
// kept-alive connection that sends no further request.
constexpr int kIdleSeconds = 5;
// A page waiting for a change on disk is answered at the latest after this,
// on a connection closed then, so that it stays well inside the deadline.
constexpr int kWaitSeconds = 20;
// No connection lasts longer, however slowly it sends.
constexpr std::chrono::seconds kConnectionDeadline(60);
constexpr size_t kKeptPreviews = 8;
constexpr int kThreads = 12;

std::string utf8(const std::string& cp437) { return cp437ToUtf8(cp437); }

std::string base64(const std::string& bytes) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
  }
  return out;
}

// A directory's name need not be UTF-8: such bytes are shown replaced.
std::string jsonText(const json& body) {
  return body.dump(-1, ' ', false, json::error_handler_t::replace);
}

void refuse(httplib::Response& res, int status, const std::string& message) {
  res.status = status;
  res.set_content(jsonText(json{{"error", message}}), "application/json");
}

void reply(httplib::Response& res, const json& body) {
  res.set_content(jsonText(body), "application/json");
}

// What the studio shares between its connections; one generator call at a
// time.
struct Studio {
  DirFileSystem dir;
  std::string dirName;
  Access access;
  std::string cookieName;

  std::mutex mutex;
  uint64_t nextPreview = 1;
  std::map<uint64_t, std::shared_ptr<const Preview>> previews;

  PictureCache pictures;

  std::mutex changeMutex;
  std::condition_variable changed;
  uint64_t diskVersion = 1;
  std::atomic<bool> stopping{false};

  Studio(FileSystem& fs, const std::string& d) : dir(fs, d), dirName(d) {}
};

// The preview a request names; null when a newer one has replaced it.
std::shared_ptr<const Preview> findPreview(Studio& studio, uint64_t id) {
  std::lock_guard<std::mutex> lock(studio.mutex);
  auto it = studio.previews.find(id);
  return it == studio.previews.end() ? nullptr : it->second;
}

json menuJson(const MenuEntry& m) {
  return json{{"file", utf8(m.file)},
              {"name", utf8(m.name)},
              {"title", utf8(m.title)},
              {"type", m.type},
              {"problem", utf8(m.problem)}};
}

std::string keyLettersOf(uint32_t keys) {
  std::string out;
  for (int bit = 0; bit < 32; ++bit)
    if (keys & (1u << bit)) out += kKeyLetters[bit];
  return out;
}

json previewJson(uint64_t id, const Preview& p) {
  json levels = json::array();
  for (int level : kDrawnLevels)
    levels.push_back(json{{"level", level},
                          {"name", levelName(level)},
                          {"help", p.settings.helpLevel[levelSlot(level)]},
                          {"hasMenu", p.settings.hasMenu[levelSlot(level)] == 1}});
  json options = json::array();
  for (int slot = 1; slot <= p.compiled.optionCount && slot <= kMaxOptions; ++slot) {
    const MenuOption& o = p.compiled.option(slot);
    if (o.text.empty()) continue;
    options.push_back(json{{"slot", slot},
                           {"text", utf8(o.text)},
                           {"command", o.command},
                           {"level", o.minPriv},
                           {"keys", keyLettersOf(o.keys)}});
  }
  return json{{"id", id},
              {"menu", menuJson(p.menu)},
              {"display", utf8(p.displayName)},
              {"bytes", p.display.size()},
              {"status", p.status},
              {"console", utf8(p.console)},
              {"check", utf8(p.check)},
              {"checkStatus", p.checkStatus},
              {"ripKey", p.settings.RIPKEY},
              {"levels", levels},
              {"options", options}};
}

// A caller whose screen the page asks for.
struct ScreenAsked {
  int level = Level::NORMAL;
  std::string help = kNovice;
  std::string keys;
  bool rip = false;
  bool picture = false;  // a text screen's PNG as well as its cells
};

// Why the page's caller cannot be drawn; "" when it can.
std::string screenProblem(const ScreenAsked& asked) {
  bool levelKnown = false;
  for (int drawn : kDrawnLevels) levelKnown = levelKnown || drawn == asked.level;
  if (!levelKnown) return "no such privilege level";
  if (asked.help != kNovice && asked.help != kRegular && asked.help != kExpert)
    return "no such help level";
  if (asked.keys.size() > 32 || asked.keys.find_first_not_of(kKeyLetters) != std::string::npos)
    return "keys are 1-8 and A-X";
  return "";
}

bool screenJson(Studio& studio, const Preview& preview, const ScreenAsked& asked, json* out,
                std::string* err) {
  CallerScreen screen;
  if (!drawCallerScreen(studio.dir, preview, asked.level, asked.help, asked.keys, asked.rip,
                        asked.picture, studio.pictures, &screen, err))
    return false;
  json buttons = json::array();
  for (const ClickableButton& b : screen.buttons)
    buttons.push_back(json{{"box", {b.x0, b.y0, b.x1, b.y1}},
                           {"label", utf8(b.label)},
                           {"hostCommand", utf8(b.hostCommand)},
                           {"hotKey", b.hotKey}});
  *out = json{{"outcome", utf8(screen.outcome)},
              {"failed", screen.failed},
              {"picture", screen.picture.empty()
                              ? ""
                              : "data:" + screen.mediaType + ";base64," + base64(screen.picture)},
              {"cells", base64(screen.cells)},
              {"rip", screen.rip},
              {"buttons", buttons}};
  return true;
}

bool parseBody(const httplib::Request& req, httplib::Response& res, json* body) {
  *body = json::parse(req.body, nullptr, false);
  if (body->is_discarded() || !body->is_object()) {
    refuse(res, 400, "the request's body is not a JSON object");
    return false;
  }
  return true;
}

// A string field of the body; "" when missing or not a string.
std::string field(const json& body, const char* name) {
  auto it = body.find(name);
  return it != body.end() && it->is_string() ? it->get<std::string>() : "";
}

// A menu's name as the page shows it (each byte of the file name as its
// CP437 character) back to the bytes of the file name.
std::string menuName(const json& body) {
  std::string bytes;
  uint32_t missing = 0;
  return cp437FromUtf8(field(body, "menu"), &bytes, &missing) ? bytes : "";
}

// The page's text as the configuration's CP437 bytes; false with a refusal.
bool configurationBytes(const std::string& text, httplib::Response& res, std::string* bytes) {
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

void routes(httplib::Server& server, Studio& studio) {
  auto page = [&](const std::string& name) {
    return [name](const httplib::Request&, httplib::Response& res) {
      std::optional<PageFile> file = pageFile(name);
      res.set_content(std::string(file->bytes), file->mediaType.c_str());
    };
  };
  server.Get("/", [&](const httplib::Request& req, httplib::Response& res) {
    // The token leaves the address bar for a cookie only this server gets.
    if (req.has_param("token")) {
      res.set_header("Set-Cookie", studio.cookieName + "=" + studio.access.token +
                                       "; Path=/; HttpOnly; SameSite=Strict");
      res.set_redirect("/", 303);
      return;
    }
    page("index.html")(req, res);
  });
  server.Get("/studio.css", page("studio.css"));
  server.Get("/studio.js", page("studio.js"));

  server.Get("/api/menus", [&](const httplib::Request&, httplib::Response& res) {
    std::lock_guard<std::mutex> lock(studio.mutex);
    json menus = json::array();
    for (const MenuEntry& m : listMenus(studio.dir)) menus.push_back(menuJson(m));
    reply(res, json{{"dir", studio.dirName}, {"menus", menus}});
  });

  server.Get("/api/config", [&](const httplib::Request&, httplib::Response& res) {
    std::lock_guard<std::mutex> lock(studio.mutex);
    ConfigurationFile file = readConfigurationFile(studio.dir);
    if (file.tooLarge)
      return refuse(res, 413,
                    utf8(file.name) + " is larger than 256 KiB, more than the studio edits");
    reply(res, json{{"name", utf8(file.name)},
                    {"exists", file.exists},
                    {"text", utf8(file.bytes)},
                    {"version", file.version}});
  });

  server.Post("/api/preview", [&](const httplib::Request& req, httplib::Response& res) {
    json body;
    if (!parseBody(req, res, &body)) return;
    std::optional<std::string> configuration;
    if (body.contains("config") && body["config"].is_string()) {
      std::string bytes;
      if (!configurationBytes(body["config"].get<std::string>(), res, &bytes)) return;
      configuration = bytes;
    }
    std::lock_guard<std::mutex> lock(studio.mutex);
    std::optional<MenuEntry> menu = findMenu(studio.dir, menuName(body));
    if (!menu) return refuse(res, 404, "no such menu in " + studio.dirName);
    auto preview = std::make_shared<Preview>(makePreview(studio.dir, *menu, configuration));
    uint64_t id = studio.nextPreview++;
    studio.previews[id] = preview;
    while (studio.previews.size() > kKeptPreviews) studio.previews.erase(studio.previews.begin());
    json out = previewJson(id, *preview);
    // The caller in focus comes with the preview: one round trip less
    // between an edit and its screen.
    if (auto focus = body.find("focus"); focus != body.end() && focus->is_object()) {
      ScreenAsked asked;
      asked.level = focus->value("level", static_cast<int>(Level::NORMAL));
      asked.help = focus->value("help", kNovice);
      asked.keys = focus->value("keys", std::string());
      asked.rip = focus->value("rip", false);
      if (std::string problem = screenProblem(asked); !problem.empty())
        return refuse(res, 400, problem);
      json screen;
      std::string err;
      if (!screenJson(studio, *preview, asked, &screen, &err)) return refuse(res, 500, utf8(err));
      out["focus"] = screen;
    }
    reply(res, out);
  });

  server.Get("/api/screen", [&](const httplib::Request& req, httplib::Response& res) {
    ScreenAsked asked;
    uint64_t id = 0;
    try {
      asked.level = std::stoi(req.get_param_value("level"));
      id = std::stoull(req.get_param_value("preview"));
    } catch (const std::exception&) {
      return refuse(res, 400, "level and preview must be numbers");
    }
    asked.help = req.get_param_value("help");
    asked.keys = req.get_param_value("keys");
    asked.rip = req.get_param_value("rip") == "1";
    asked.picture = req.get_param_value("picture") == "1";
    if (std::string problem = screenProblem(asked); !problem.empty())
      return refuse(res, 400, problem);
    std::shared_ptr<const Preview> preview = findPreview(studio, id);
    if (!preview) return refuse(res, 410, "that preview is gone; a newer one replaced it");
    // Drawn outside the studio's lock: the screens of a preview are drawn
    // side by side, on as many cores as there are.
    json screen;
    std::string err;
    if (!screenJson(studio, *preview, asked, &screen, &err)) return refuse(res, 500, utf8(err));
    reply(res, screen);
  });

  // Many callers at once: "callers" is LEVEL:HELP:RIP,... (at most 64).
  server.Get("/api/screens", [&](const httplib::Request& req, httplib::Response& res) {
    uint64_t id = 0;
    std::vector<ScreenAsked> callers;
    try {
      id = std::stoull(req.get_param_value("preview"));
      std::string list = req.get_param_value("callers");
      for (size_t at = 0; at < list.size();) {
        size_t end = std::min(list.find(',', at), list.size());
        std::string one = list.substr(at, end - at);
        size_t colon1 = one.find(':'), colon2 = one.rfind(':');
        if (colon1 == std::string::npos || colon1 == colon2) throw std::invalid_argument("caller");
        ScreenAsked asked;
        asked.level = std::stoi(one.substr(0, colon1));
        asked.help = one.substr(colon1 + 1, colon2 - colon1 - 1);
        asked.rip = one.substr(colon2 + 1) == "1";
        asked.keys = req.get_param_value("keys");
        callers.push_back(asked);
        at = end + 1;
      }
    } catch (const std::exception&) {
      return refuse(res, 400, "callers are LEVEL:HELP:RIP,... and preview a number");
    }
    if (callers.size() > 64) return refuse(res, 400, "at most 64 callers at once");
    for (const ScreenAsked& asked : callers)
      if (std::string problem = screenProblem(asked); !problem.empty())
        return refuse(res, 400, problem);
    std::shared_ptr<const Preview> preview = findPreview(studio, id);
    if (!preview) return refuse(res, 410, "that preview is gone; a newer one replaced it");
    // On two threads: a RIP picture takes the time of dozens of text screens.
    std::vector<json> screens(callers.size());
    std::vector<std::string> errors(callers.size());
    std::atomic<size_t> next{0};
    auto draw = [&] {
      for (size_t i; (i = next++) < callers.size();)
        if (!screenJson(studio, *preview, callers[i], &screens[i], &errors[i]) && errors[i].empty())
          errors[i] = "the picture cannot be drawn";
    };
    std::thread helper(draw);
    draw();
    helper.join();
    for (const std::string& err : errors)
      if (!err.empty()) return refuse(res, 500, utf8(err));
    reply(res, json{{"screens", screens}});
  });

  server.Get("/api/font", [&](const httplib::Request&, httplib::Response& res) {
    std::string png, err;
    if (!fontSheet(&png, &err)) return refuse(res, 500, utf8(err));
    reply(res, json{{"picture", "data:image/png;base64," + base64(png)}});
  });

  server.Get("/api/wait", [&](const httplib::Request& req, httplib::Response& res) {
    uint64_t since = 0;
    try {
      since = std::stoull(req.get_param_value("since"));
    } catch (const std::exception&) {
    }
    std::unique_lock<std::mutex> lock(studio.changeMutex);
    studio.changed.wait_for(lock, std::chrono::seconds(kWaitSeconds),
                            [&] { return studio.diskVersion != since || studio.stopping; });
    res.set_header("Connection", "close");
    reply(res, json{{"version", studio.diskVersion}});
  });

  server.Post("/api/save", [&](const httplib::Request& req, httplib::Response& res) {
    json body;
    if (!parseBody(req, res, &body)) return;
    std::string bytes;
    if (!configurationBytes(field(body, "text"), res, &bytes)) return;
    std::lock_guard<std::mutex> lock(studio.mutex);
    std::string message, version;
    switch (saveConfiguration(studio.dir, field(body, "text"), field(body, "version"), &message,
                              &version)) {
      case SaveOutcome::Saved:
        return reply(res, json{{"message", utf8(message)}, {"version", version}});
      case SaveOutcome::ChangedOnDisk: return refuse(res, 409, utf8(message));
      case SaveOutcome::Refused: return refuse(res, 500, utf8(message));
    }
  });

  server.Post("/api/generate", [&](const httplib::Request& req, httplib::Response& res) {
    json body;
    if (!parseBody(req, res, &body)) return;
    std::lock_guard<std::mutex> lock(studio.mutex);
    std::vector<std::string> names;
    if (!body.value("all", false)) {
      std::optional<MenuEntry> menu = findMenu(studio.dir, menuName(body));
      if (!menu) return refuse(res, 404, "no such menu in " + studio.dirName);
      names.push_back(menu->name);
    }
    std::string console;
    int status = generateOnDisk(studio.dir, names, &console);
    reply(res, json{{"status", status}, {"console", utf8(console)}});
  });
}

// The request checks in front of every route.
void guard(httplib::Server& server, Studio& studio) {
  server.set_pre_routing_handler([&](const httplib::Request& req, httplib::Response& res) {
    RequestFacts facts;
    facts.method = req.method;
    facts.host = req.get_header_value("Host");
    if (req.has_header("Origin")) facts.origin = req.get_header_value("Origin");
    facts.cookie = req.get_header_value("Cookie");
    facts.tokenParam = req.path == "/" ? req.get_param_value("token") : "";
    facts.studioHeader = req.has_header("X-Plexview-Studio");
    Access access = studio.access;
    std::optional<Refusal> refusal = checkRequest(access, facts);
    if (!refusal && !facts.tokenParam.empty() && !sameToken(facts.tokenParam, access.token))
      refusal = Refusal{401, "refused: no valid access token"};
    if (!refusal) return httplib::Server::HandlerResponse::Unhandled;
    refuse(res, refusal->status, refusal->message);
    return httplib::Server::HandlerResponse::Handled;
  });
  // httplib's own refusals (too large, unknown path, malformed) get a
  // message too.
  server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    std::string message = res.status == 413   ? "refused: the request is larger than 1 MiB"
                          : res.status == 414 ? "refused: the request's address is too long"
                          : res.status == 404 ? "no such page"
                                              : "refused: a malformed request (status " +
                                                    std::to_string(res.status) + ")";
    refuse(res, res.status, message);
  });
  server.set_exception_handler(
      [](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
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

// Tells the waiting pages about every change to the directory.
void watchLoop(Studio& studio, DirectoryWatch& watch) {
  while (!studio.stopping) {
    if (!watch.waitForChange(250)) continue;
    studio.pictures.clear();
    std::lock_guard<std::mutex> lock(studio.changeMutex);
    ++studio.diskVersion;
    studio.changed.notify_all();
  }
}

}  // namespace

int serveStudio(const ServeOptions& options, FileSystem& fs, Console& console) {
  FileStat dir = fs.stat(options.dir);
  if (!dir.isDirectory) {
    console.error("plexview: " + options.dir + ": " +
                  (dir.exists ? "not a directory" : "no such directory"));
    return 1;
  }
  std::unique_ptr<DirectoryWatch> watch = watchDirectory(options.dir);
  if (!watch) {
    console.error("plexview: " + options.dir + ": cannot be watched for changes");
    return 1;
  }

  // The signals are taken by one thread of ours, never by httplib's.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  Studio studio(fs, options.dir);
  httplib::Server server;
  server.new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
  server.set_read_timeout(kIdleSeconds, 0);
  server.set_write_timeout(kIdleSeconds, 0);
  server.set_keep_alive_timeout(kIdleSeconds);
  server.set_payload_max_length(kMaxRequestBytes);
  // Replies are written in pieces (headers, then body); without this each
  // small reply waited 40 ms for the browser's delayed acknowledgement.
  server.set_tcp_nodelay(true);
  guard(server, studio);
  routes(server, studio);

  int port = options.port == 0
                 ? server.bind_to_any_port(options.address)
                 : (server.bind_to_port(options.address, options.port) ? options.port : -1);
  if (port < 0) {
    console.error("plexview: cannot listen on " + options.address + " port " +
                  std::to_string(options.port));
    return 1;
  }
  studio.access.token = newToken();
  // Listening on every address, the server cannot know the names it is
  // reached by: the token guards it, and a change must come from the page
  // of the host it names.
  bool everyAddress = options.address == "0.0.0.0" || options.address == "::";
  studio.access.hosts = hostsFor(everyAddress ? "127.0.0.1" : options.address, port);
  studio.access.anyHost = everyAddress;
  studio.cookieName = kTokenCookie + "_" + std::to_string(port);
  studio.access.cookieName = studio.cookieName;

  if (options.addressGiven && options.address != "127.0.0.1" && options.address != "::1" &&
      options.address != "localhost")
    console.error(
        "plexview: warning: listening on " + options.address +
        ": other machines can reach the studio, and the token is all that keeps them out of " +
        options.dir);
  console.line("plexview: studio for " + options.dir + " at http://" + studio.access.hosts[0] +
               "/?token=" + studio.access.token);
  console.line("plexview: Ctrl+C stops it");

  std::thread watcher(watchLoop, std::ref(studio), std::ref(*watch));
  ConnectionDeadline deadline(kConnectionDeadline);
  std::atomic<bool> signalled{false};
  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    signalled = true;
    studio.stopping = true;
    studio.changed.notify_all();
    server.stop();
  });
  bool served = server.listen_after_bind();
  studio.stopping = true;
  studio.changed.notify_all();
  watcher.join();
  // The stopper waits for a signal: one of our own ends it when the server
  // stopped otherwise.
  if (!signalled) kill(getpid(), SIGTERM);
  stopper.join();
  console.line("plexview: studio stopped");
  return served ? 0 : 1;
}

}  // namespace plexbar
