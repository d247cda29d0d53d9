/*
 * Runs the studio's HTTP server on a loopback port and talks to it through raw sockets, so the
 * tests see the exact bytes of a reply. Running sets up the in-memory files, the routes and the
 * connection door, with the accept loop on a thread of its own, and takes them down again when a
 * test ends. Tests build a request with head() and send it either through ask(), one connection
 * per request, or on a socket they keep open.
 */
#include "studio/studio_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include <gtest/gtest.h>

#include "menu/menu_file.h"
#include "studio/loopback_client_for_tests.h"
#include "studio/page_files.h"
#include "studio/routes.h"
#include "testsupport/fake_file_system.h"
#include "testsupport/menu_files.h"

namespace plexbar {

namespace {

using namespace std::chrono_literals;

// The fixture gives this token to the studio and head() sends it; a request meant to lack it is
// written out by hand.
const std::string kToken = "0123456789abcdef0123456789abcdef";

// The studio's server on 127.0.0.1, over a directory in memory.
struct Running {
  // Members are destroyed in reverse order, so the door, whose callback uses `http`, goes before
  // the server, and the server before the studio its routes were installed with.
  FakeFileSystem fake;
  Studio studio{fake, "bbs"};
  ConnectionLimits limits;
  std::unique_ptr<StudioHttp> http;
  std::unique_ptr<ConnectionDoor> door;
  std::thread runner;
  int port = 0;

  explicit Running(int workers = 4) {
    MenuDescription menu;
    menu.title = "MAIN MENU";
    menu.options = {menuOption(101, Level::TWIT, 0, 0, "Message menu")};
    fake.addFile("bbs/MAIN.MNU", menuFileBytes(menu));
    limits.workers = workers;
    // Port 0 lets the system choose a free one. The chosen number has to be known before the
    // access rules below, because the accepted hosts are built from it.
    int fd = listenOn("127.0.0.1", 0, &port);
    EXPECT_GE(fd, 0);
    studio.access = Access{kToken, hostsFor("127.0.0.1", port)};
    http = std::make_unique<StudioHttp>(limits);
    installRoutes(*http, studio);
    door = std::make_unique<ConnectionDoor>(
        fd, limits, [this](Connection& c) { return http->serveRequest(c); }, "");
    // The thread starts last, when the routes and the door it serves are in place.
    runner = std::thread([this] { door->run(); });
  }
  ~Running() {
    {
      // The flag changes under the mutex so that a waiter cannot miss the wake-up between testing
      // it and going to sleep.
      std::lock_guard<std::mutex> lock(studio.changeMutex);
      studio.stopping = true;
      studio.changed.notify_all();
    }
    door->stop();
    // The thread must be joined before its member is destroyed, or std::thread ends the program;
    // stopping the door first is what lets run() return.
    runner.join();
    door->finish(5s);
  }

  int connectToIt() { return connectToLoopback(port); }

  // `more` holds whole header lines, each with its own "\r\n"; the last "\r\n" here is the blank
  // line that ends the head.
  std::string head(const std::string& target, const std::string& more = "") {
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
           "\r\nX-Plexview-Studio: " + kToken + "\r\n" + more + "\r\n";
  }

  // The whole reply to `request` on a connection of its own; "" when none
  // came within `wait`.
  std::string ask(const std::string& request, std::chrono::milliseconds wait = 5s) {
    int fd = connectToIt();
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply = readReply(fd, wait);
    close(fd);
    return reply;
  }

  // One reply, to its length's end or the connection's.
  static std::string readReply(int fd, std::chrono::milliseconds wait) {
    std::string reply;
    auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
      size_t end = reply.find("\r\n\r\n");
      size_t length = reply.find("Content-Length: ");
      // The length must stand before the blank line, or the same words in a body could be taken
      // for the header. The 4 skips the blank line and the 16 is the length of "Content-Length: ".
      // With the head ending at 100 and a length of 10, the reply is complete at 114 bytes.
      if (end != std::string::npos && length != std::string::npos && length < end &&
          reply.size() >= end + 4 + std::stoul(reply.substr(length + 16)))
        return reply;
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      pollfd p{fd, POLLIN, 0};
      // On a timeout, as on a closed connection, whatever has arrived is returned, so a partial
      // reply shows up in the failed expectation.
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return reply;
      char bytes[4096];
      ssize_t got = recv(fd, bytes, sizeof bytes, 0);
      if (got <= 0) return reply;
      reply.append(bytes, static_cast<size_t>(got));
    }
  }
};

}  // namespace

// Pages reloaded at once leave their waits behind: each ends as its page
// goes, and the studio answers at once, not when the waits would have.
TEST(StudioServer, WaitsOfPagesThatWentEndWithThem) {
  // As many waits as workers: if abandoned waits kept their workers, none would be free for the
  // request at the end.
  Running r(4);
  std::vector<int> waits;
  for (int i = 0; i < 4; ++i) {
    waits.push_back(r.connectToIt());
    std::string request = r.head("/api/wait?since=1");
    send(waits.back(), request.data(), request.size(), MSG_NOSIGNAL);
  }
  // Gives the server time to take up the waits, so that the sockets close under requests already
  // being served.
  std::this_thread::sleep_for(300ms);
  for (int fd : waits) close(fd);
  std::string reply = r.ask(r.head("/api/menus"), 3s);
  EXPECT_EQ(reply.substr(0, 15), "HTTP/1.1 200 OK") << reply;
}

TEST(StudioServer, EveryReplyForbidsFramingAndSniffing) {
  Running r;
  // The requests cover success, refusal and input that is not HTTP, since replies made in
  // different ways all need the headers. The status is not checked here.
  const std::pair<std::string, std::string> requests[] = {
      {"the page", r.head("/")},
      {"a route", r.head("/api/menus")},
      {"no token",
       "GET /api/menus HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(r.port) + "\r\n\r\n"},
      {"no such page", r.head("/nothing")},
      {"a malformed request", "BREW\r\n\r\n"},
  };
  for (const auto& [what, request] : requests) {
    std::string reply = r.ask(request);
    EXPECT_NE(reply.find("\r\nX-Frame-Options: DENY\r\n"), std::string::npos) << what << reply;
    EXPECT_NE(reply.find("frame-ancestors 'none'"), std::string::npos) << what;
    EXPECT_NE(reply.find("\r\nX-Content-Type-Options: nosniff\r\n"), std::string::npos) << what;
  }
}

// A request for many ranges of a file gets the whole file; one range is
// still served.
TEST(StudioServer, ManyRangesGetTheWholeFile) {
  Running r;
  size_t size = pageFile("studio.js")->bytes.size();
  std::string many = r.ask(r.head("/studio.js", "Range: bytes=0-1,2-3,4-5\r\n"));
  EXPECT_EQ(many.substr(0, 15), "HTTP/1.1 200 OK") << many.substr(0, 200);
  EXPECT_NE(many.find("Content-Length: " + std::to_string(size) + "\r\n"), std::string::npos);
  // Both ends of a range count, so 0-9 is ten bytes, answered with 206 and that length.
  std::string one = r.ask(r.head("/studio.js", "Range: bytes=0-9\r\n"));
  EXPECT_EQ(one.substr(0, 12), "HTTP/1.1 206") << one.substr(0, 200);
  EXPECT_NE(one.find("Content-Length: 10\r\n"), std::string::npos);
}

// Replies go as they are, whatever encodings the browser accepts: a
// compressed reply cost an edit far more time than its bytes over loopback.
TEST(StudioServer, RepliesAreNeverCompressed) {
  Running r;
  const std::pair<std::string, std::string> requests[] = {
      {"the script", "/studio.js"}, {"the page", "/"}, {"a route", "/api/menus"}};
  for (const auto& [what, target] : requests) {
    std::string reply = r.ask(r.head(target, "Accept-Encoding: gzip, deflate, br, zstd\r\n"));
    EXPECT_EQ(reply.substr(0, 15), "HTTP/1.1 200 OK") << what;
    EXPECT_EQ(reply.find("Content-Encoding"), std::string::npos) << what << reply.substr(0, 300);
  }
  // Comparing the body byte for byte also catches a reply that was compressed without saying so in
  // its headers.
  std::string script = r.ask(r.head("/studio.js", "Accept-Encoding: br\r\n"));
  EXPECT_EQ(script.substr(script.find("\r\n\r\n") + 4), pageFile("studio.js")->bytes);
}

// A kept-alive connection takes request after request.
TEST(StudioServer, AConnectionTakesMoreThanOneRequest) {
  Running r;
  int fd = r.connectToIt();
  for (int i = 0; i < 3; ++i) {
    std::string request = r.head("/api/config");
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    // The connection stays open, so the reader has to stop at the Content-Length. Each request
    // goes out after the previous reply was read in full, as readReply keeps no bytes for the next
    // call.
    std::string reply = Running::readReply(fd, 5s);
    EXPECT_EQ(reply.substr(0, 15), "HTTP/1.1 200 OK") << i;
    EXPECT_NE(reply.find("\"exists\":false"), std::string::npos) << i << reply;
  }
  close(fd);
}

}  // namespace plexbar
