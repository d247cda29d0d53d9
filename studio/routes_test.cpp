/*
 * Runs the studio's handlers against a file system in memory, without a server: ask() finds the
 * handler by method and path and calls it on the test's own thread. The checks guard() puts in
 * front of the routes are therefore not in play, and no request here needs a token. Requests of
 * one test share the Fixture's Studio, so a preview id, a Generate job or a file version from one
 * reply can be used in the next. What was written is read back from the fake file system.
 */
#include "studio/routes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <nlohmann/json.hpp>

#include "menu/menu_file.h"
#include "testsupport/fake_console.h"
#include "testsupport/fake_file_system.h"
#include "testsupport/menu_files.h"

namespace plexbar {

namespace {

// Each replace waits until `open` is set: a run as slow as it needs to be.
struct SlowFileSystem : FakeFileSystem {
  // Atomic because the test sets it while Generate's thread reads it. It starts true, so tests
  // that leave it alone are not held up.
  std::atomic<bool> open{true};
  // Generate holds studio.mutex while it writes, so until `open` is true a route that takes that
  // mutex blocks as well.
  IoStatus replaceFile(const std::string& path, const std::string& contents) override {
    while (!open) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return FakeFileSystem::replaceFile(path, contents);
  }
};

// A studio over the directory "bbs" with one menu and a configuration.
struct Fixture {
  // Must stay above studio, which is built from it: members are initialised in the order they are
  // declared.
  SlowFileSystem fake;
  Studio studio{fake, "bbs"};
  Fixture() {
    MenuDescription menu;
    menu.title = "MAIN MENU";
    menu.options = {menuOption(101, Level::TWIT, 0, 0, "Message menu")};
    fake.addFile("bbs/MAIN.MNU", menuFileBytes(menu));
    fake.addFile("bbs/plexbars.cfg", "NHEADER $3F\r\n");
  }

  // The route's answer: its status (200 when none was set) and body.
  std::pair<int, nlohmann::json> ask(const std::string& method, const std::string& target,
                                     const std::string& body = "") {
    httplib::Request req;
    req.method = method;
    // The path must be cut off first, since findRoute compares it whole: "/api/wait?since=1"
    // becomes "/api/wait" and the parameter since=1. Without a '?', find gives npos and substr
    // takes the whole target.
    size_t query = target.find('?');
    req.path = target.substr(0, query);
    if (query != std::string::npos)
      httplib::detail::parse_query_text(target.substr(query + 1), req.params);
    req.body = body;
    httplib::Response res;
    RouteHandler handle = findRoute(method, req.path);
    EXPECT_NE(handle, nullptr) << target;
    // The EXPECT above records the failure but does not return, so a null handler has to be
    // stopped here.
    if (!handle) return {0, {}};
    handle(studio, req, res);
    // httplib starts a Response at status -1 and its server fills in 200 later; no server runs
    // here. A body that is not JSON gives a discarded value instead of an exception.
    return {res.status == -1 ? 200 : res.status, nlohmann::json::parse(res.body, nullptr, false)};
  }
};

}  // namespace

// A field of another JSON type than the page sends is the request's fault:
// 400 with a message, and nothing written.
TEST(StudioRoutes, WrongJsonTypesAreRefused) {
  // The last two bodies fail for other reasons: {"version":"x"} has the right types but no text to
  // save, and "text" is valid JSON but not an object, so parseBody stops it.
  const std::pair<const char*, const char*> cases[] = {
      {"/api/generate", R"({"all":"yes"})"},
      {"/api/generate", R"({"menu":5})"},
      {"/api/preview", R"({"menu":"MAIN","focus":{"level":"10"}})"},
      {"/api/preview", R"({"menu":"MAIN","focus":{"rip":"true"}})"},
      {"/api/preview", R"({"menu":"MAIN","focus":[]})"},
      {"/api/preview", R"({"menu":"MAIN","config":7})"},
      {"/api/save", R"({"text":["NHEADER $4E"],"version":"x"})"},
      {"/api/save", R"({"text":"NHEADER $4E\n","version":1})"},
      {"/api/save", R"({"version":"x"})"},
      {"/api/save", R"("text")"},
  };
  for (const auto& [path, body] : cases) {
    // A new Fixture for each case, so a file written by one cannot be taken for the work of
    // another.
    Fixture f;
    auto [status, reply] = f.ask("POST", path, body);
    EXPECT_EQ(status, 400) << path << " " << body;
    EXPECT_TRUE(reply.contains("error")) << path << " " << body;
    EXPECT_FALSE(f.fake.contentsOf("bbs/MAIN.BBS").has_value()) << path << " " << body;
    EXPECT_EQ(f.fake.contentsOf("bbs/plexbars.cfg"), "NHEADER $3F\r\n") << path << " " << body;
  }
}

TEST(StudioRoutes, NumbersInTheAddressAreWholeNumbers) {
  Fixture f;
  auto [status, preview] =
      f.ask("POST", "/api/preview", R"({"menu":"MAIN","focus":{"level":10,"rip":true}})");
  ASSERT_EQ(status, 200) << preview.dump();
  EXPECT_TRUE(preview["focus"]["rip"].get<bool>()) << preview["focus"].dump();
  std::string id = std::to_string(preview["id"].get<uint64_t>());

  EXPECT_EQ(f.ask("GET", "/api/screen?preview=" + id + "&level=2&help=NOVICE").first, 200);
  EXPECT_EQ(f.ask("GET", "/api/screens?preview=" + id + "&callers=2:NOVICE:0,10:EXPERT:1")
                .second["screens"]
                .size(),
            2u);
  // A number must fill its whole parameter: a trailing letter, a minus sign or a leading space
  // (%20, decoded by the query parser) is refused. The preview named does exist, so it is the
  // spelling that gives 400.
  const std::pair<std::string, std::string> refused[] = {
      {"/api/screen?preview=" + id + "&level=2x&help=NOVICE", "level and preview must be numbers"},
      {"/api/screen?preview=-" + id + "&level=2&help=NOVICE", "level and preview must be numbers"},
      {"/api/screen?preview=" + id + "&level=%202&help=NOVICE",
       "level and preview must be numbers"},
      {"/api/screens?preview=" + id + "x&callers=2:NOVICE:0",
       "callers are LEVEL:HELP:RIP,... and preview a number"},
  };
  for (const auto& [target, message] : refused) {
    auto [status, reply] = f.ask("GET", target);
    EXPECT_EQ(status, 400) << target;
    EXPECT_EQ(reply["error"], message) << target;
  }
  // 999 is a proper number that no preview here was given, hence 410 rather than 400.
  EXPECT_EQ(f.ask("GET", "/api/screen?preview=999&level=2&help=NOVICE").first, 410);
}

TEST(StudioRoutes, GenerateAndSave) {
  Fixture f;
  std::string terminal;
  FakeConsole console{&terminal};
  f.studio.console = &console;
  auto [status, reply] = f.ask("POST", "/api/generate", R"({"all":true})");
  EXPECT_EQ(status, 200);
  EXPECT_EQ(reply["status"], 0) << reply.dump();
  EXPECT_TRUE(f.fake.contentsOf("bbs/MAIN.BBS").has_value());
  EXPECT_EQ(reply["written"], nlohmann::json::array({"MAIN.BBS"}));
  EXPECT_EQ(reply["summary"], "wrote MAIN.BBS");
  EXPECT_EQ(reply["severity"], "good");
  // Refused before a run starts, which is why the terminal's lines below have none for it.
  EXPECT_EQ(f.ask("POST", "/api/generate", R"({"menu":"NONE"})").first, 404);

  std::string version = f.ask("GET", "/api/config").second["version"];
  // The page sends "\n" and the file gets "\r\n": 11 characters and 2 for the line end are the 13
  // bytes the log reports.
  auto [saved, message] =
      f.ask("POST", "/api/save", R"({"text":"NHEADER $4E\n","version":")" + version + R"("})");
  EXPECT_EQ(saved, 200) << message.dump();
  EXPECT_EQ(f.fake.contentsOf("bbs/plexbars.cfg"), "NHEADER $4E\r\n");
  // The version is the one from before the first save, which has changed the file since, so this
  // save is a conflict.
  auto [refused, again] =
      f.ask("POST", "/api/save", R"({"text":"NHEADER $4F\n","version":")" + version + R"("})");
  EXPECT_EQ(refused, 409) << again.dump();
  // The studio's terminal has a line for each, on standard error.
  EXPECT_EQ(console.errors,
            "plexview: Generate all: wrote MAIN.BBS\n"
            "plexview: Save: plexbars.cfg saved (13 bytes)\n"
            "plexview: Save: plexbars.cfg changed on disk since the page loaded it; nothing was "
            "saved. Reload it (your edits are lost) or copy your edits and reload.\n");
}

// A run of Generate longer than a reply may wait answers with its lines so
// far; the page asks again until it gets the status and every line.
TEST(StudioRoutes, GenerateOutlastingTheReplyIsAskedAboutAgain) {
  Fixture f;
  f.studio.answerWithin = std::chrono::milliseconds(50);
  // Closed before the request, so the run is stuck at its first replace when the 50 ms are over.
  f.fake.open = false;
  auto [status, first] = f.ask("POST", "/api/generate", R"({"all":true})");
  ASSERT_EQ(status, 200) << first.dump();
  ASSERT_TRUE(first.value("running", false)) << first.dump();
  std::string job = std::to_string(first["job"].get<uint64_t>());
  EXPECT_NE(first["console"].get<std::string>().find("processing MAIN.BBS"), std::string::npos);

  // Must be "all": a Generate of one menu looks it up under studio.mutex, which the stuck run
  // holds, and this thread would wait for good, as it is the one that sets `open`.
  EXPECT_EQ(f.ask("POST", "/api/generate", R"({"all":true})").first, 409);
  EXPECT_TRUE(f.ask("GET", "/api/generate?job=" + job).second.value("running", false));
  EXPECT_EQ(f.ask("GET", "/api/generate?job=99").first, 410);

  f.fake.open = true;
  // An upper limit, not a delay: the reply comes when the run ends. The run has to be let go
  // first, or this would wait the full ten seconds.
  f.studio.answerWithin = std::chrono::seconds(10);
  auto [ended, last] = f.ask("GET", "/api/generate?job=" + job);
  EXPECT_EQ(ended, 200);
  // generationJson writes "running" only while the run lasts; its absence tells the page that the
  // status is final.
  EXPECT_FALSE(last.contains("running")) << last.dump();
  EXPECT_EQ(last["status"], 0) << last.dump();
  EXPECT_NE(last["console"].get<std::string>().find("processing MAIN.BBS"), std::string::npos);
  EXPECT_TRUE(f.fake.contentsOf("bbs/MAIN.BBS").has_value());
}

TEST(StudioRoutes, AWaitEndsWithAChangeOrInTime) {
  Fixture f;
  f.studio.answerWithin = std::chrono::milliseconds(50);
  // The version is already 1, so this waits out its time. The handler looks at the clock between
  // waits of up to 250 ms, so the reply can come later than the 50 ms set above.
  auto [status, reply] = f.ask("GET", "/api/wait?since=1");
  EXPECT_EQ(status, 200);
  EXPECT_EQ(reply["version"], 1);
  // 0 differs from the current version, so the handler's loop is not entered and the reply comes
  // at once.
  EXPECT_EQ(f.ask("GET", "/api/wait?since=0").second["version"], 1);
}

// A directory without menus: the page's text is checked all the same, and
// Generate explains instead of refusing.
TEST(StudioRoutes, ADirectoryWithoutMenus) {
  Fixture f;
  ASSERT_TRUE(f.fake.removeFile("bbs/MAIN.MNU").ok());
  // The report must show the text sent here, not the file's own "NHEADER $3F".
  auto [status, preview] = f.ask("POST", "/api/preview", R"({"menu":"","config":"NHEADR 1\n"})");
  ASSERT_EQ(status, 200) << preview.dump();
  EXPECT_TRUE(preview["id"].is_null());
  EXPECT_EQ(preview["report"]["configuration"]["lines"][0]["text"], "NHEADR 1");
  EXPECT_EQ(preview["banner"]["cause"],
            "no compiled menu (.MNU) in bbs: there are no callers' screens to show");
  // A menu asked for by name is still a 404; only an empty name falls back to checking the
  // configuration alone.
  EXPECT_EQ(f.ask("POST", "/api/preview", R"({"menu":"MAIN"})").first, 404);
  for (const char* body : {R"({"all":true})", R"({"menu":""})"}) {
    auto [generated, reply] = f.ask("POST", "/api/generate", body);
    EXPECT_EQ(generated, 200) << body;
    // The run's own status, apart from the HTTP status: the request was answered, but nothing was
    // generated.
    EXPECT_EQ(reply["status"], 2) << body;
    EXPECT_EQ(reply["summary"],
              "no compiled menu (.MNU) in bbs, so nothing to generate: put the BBS's compiled "
              "menus there; plexbars.cfg is checked all the same");
  }
}

}  // namespace plexbar
