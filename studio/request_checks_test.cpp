/*
 * Exercises the gate in front of the studio's routes with plain structs, so no server or socket is
 * needed. The tests start from one request that matches access(), change a field of the request or
 * of the Access, and look at what checkRequest makes of it. nullopt means the request goes on; a
 * refusal carries 401 when the token is at fault and 403 when the Host or Origin is. The last
 * tests pin down the list hostsFor builds and the shape of a new token.
 */
#include "studio/request_checks.h"

#include <gtest/gtest.h>

namespace plexbar {

namespace {

// The last digit is 'f', which the case "a token one character off" relies on when it writes 'e'
// there.
const std::string kRequestToken = "0123456789abcdef0123456789abcdef";

// anyHost keeps its default of false, so a Host must be one of the three loopback names on port
// 8123.
Access access() { return Access{kRequestToken, hostsFor("127.0.0.1", 8123)}; }

RequestFacts fromThePage() {
  RequestFacts r;
  r.method = "POST";
  r.path = "/api/save";
  r.host = "127.0.0.1:8123";
  r.origin = "http://127.0.0.1:8123";
  r.token = kRequestToken;
  return r;
}

}  // namespace

TEST(RequestChecks, ThePageItselfIsLetIn) {
  EXPECT_EQ(checkRequest(access(), fromThePage()), std::nullopt);
  RequestFacts get = fromThePage();
  get.method = "GET";
  get.path = "/api/menus";
  // Without an Origin there is nothing to compare, and the request goes on by its Host and token.
  get.origin.reset();
  EXPECT_EQ(checkRequest(access(), get), std::nullopt);
  get.host = "localhost:8123";
  EXPECT_EQ(checkRequest(access(), get), std::nullopt);
  // The page's own files hold nothing of the sysop's: they come without the
  // token, which the page has yet to take from its address.
  get.token.clear();
  for (const char* path : {"/", "/studio.js", "/studio.css"}) {
    get.path = path;
    EXPECT_EQ(checkRequest(access(), get), std::nullopt) << path;
  }
}

// A case leaves one reason for refusal, so the status tells which check spoke.
TEST(RequestChecks, RefusesEachWayIn) {
  struct Case {
    const char* what;
    void (*change)(RequestFacts&);
    int status;
  };
  const Case cases[] = {
      {"no token", [](RequestFacts& r) { r.token.clear(); }, 401},
      {"a token one character off", [](RequestFacts& r) { r.token.back() = 'e'; }, 401},
      {"a shorter token", [](RequestFacts& r) { r.token.pop_back(); }, 401},
      {"a read without the token",
       [](RequestFacts& r) {
         r.method = "GET";
         r.path = "/api/config";
         r.token.clear();
       },
       401},
      {"a page file changed without the token",
       [](RequestFacts& r) {
         // The method stays POST: the path alone does not waive the token.
         r.path = "/";
         r.token.clear();
       },
       401},
      {"an unknown page without the token",
       [](RequestFacts& r) {
         r.method = "GET";
         r.path = "/favicon.ico";
         r.token.clear();
       },
       401},
      {"a rebound DNS name", [](RequestFacts& r) { r.host = "evil.example:8123"; }, 403},
      {"a rebound DNS name, for the page",
       [](RequestFacts& r) {
         r.method = "GET";
         r.path = "/";
         // The token is still the right one, so the 403 comes from the Host, which is checked for
         // the page's own files too.
         r.host = "evil.example:8123";
       },
       403},
      {"another port", [](RequestFacts& r) { r.host = "127.0.0.1:8124"; }, 403},
      {"no Host", [](RequestFacts& r) { r.host.clear(); }, 403},
      {"another site's page", [](RequestFacts& r) { r.origin = "http://evil.example"; }, 403},
      {"another port's page", [](RequestFacts& r) { r.origin = "http://127.0.0.1:41999"; }, 403},
      {"a sandboxed page", [](RequestFacts& r) { r.origin = "null"; }, 403},
      {"https in front of the same host",
       [](RequestFacts& r) { r.origin = "https://127.0.0.1:8123"; }, 403},
  };
  for (const Case& c : cases) {
    RequestFacts request = fromThePage();
    c.change(request);
    std::optional<Refusal> refusal = checkRequest(access(), request);
    // ASSERT rather than EXPECT: the lines below dereference the refusal.
    ASSERT_TRUE(refusal.has_value()) << c.what;
    EXPECT_EQ(refusal->status, c.status) << c.what;
    EXPECT_FALSE(refusal->message.empty()) << c.what;
  }
  // No token at all cannot be matched by an empty one.
  Access none = access();
  none.token.clear();
  RequestFacts empty = fromThePage();
  empty.token.clear();
  EXPECT_TRUE(checkRequest(none, empty).has_value());
}

// On every address: any name the machine is reached by, but a page of
// another host is still another site.
TEST(RequestChecks, EveryAddressTakesAnyHostButNoForeignOrigin) {
  Access wide = access();
  wide.anyHost = true;
  RequestFacts request = fromThePage();
  request.host = "bbs.example:8123";
  request.origin = "http://bbs.example:8123";
  EXPECT_EQ(checkRequest(wide, request), std::nullopt);
  request.origin = "http://evil.example";
  EXPECT_TRUE(checkRequest(wide, request).has_value());
  // anyHost loosens the Host check alone; the token is still asked for.
  request.origin.reset();
  request.token.clear();
  EXPECT_EQ(checkRequest(wide, request)->status, 401);
  // Start again from a good request: the token was cleared above and would be a reason for refusal
  // by itself.
  request = fromThePage();
  request.host.clear();
  EXPECT_TRUE(checkRequest(wide, request).has_value());
}

TEST(RequestChecks, HostsOfAnAddress) {
  // The address asked for comes first, then the other loopback names; the IPv6 one stands in
  // brackets, as a Host header writes it.
  EXPECT_EQ(hostsFor("127.0.0.1", 8080),
            (std::vector<std::string>{"127.0.0.1:8080", "localhost:8080", "[::1]:8080"}));
  EXPECT_EQ(hostsFor("::1", 8080),
            (std::vector<std::string>{"[::1]:8080", "localhost:8080", "127.0.0.1:8080"}));
  // An address that is not loopback gets no other names.
  EXPECT_EQ(hostsFor("192.168.1.5", 8080), std::vector<std::string>{"192.168.1.5:8080"});
}

// On port 80 a browser sends the Host without the port.
TEST(RequestChecks, TheDefaultPortMayGoUnnamed) {
  EXPECT_EQ(hostsFor("127.0.0.1", 80),
            (std::vector<std::string>{"127.0.0.1:80", "localhost:80", "[::1]:80", "127.0.0.1",
                                      "localhost", "[::1]"}));
  Access onEighty{kRequestToken, hostsFor("127.0.0.1", 80)};
  RequestFacts request = fromThePage();
  request.host = "127.0.0.1";
  request.origin = "http://127.0.0.1";
  EXPECT_EQ(checkRequest(onEighty, request), std::nullopt);
  request.host = "127.0.0.1:8123";
  EXPECT_TRUE(checkRequest(onEighty, request).has_value());
  // Elsewhere the port is part of the name.
  request = fromThePage();
  request.host = "127.0.0.1";
  EXPECT_TRUE(checkRequest(access(), request).has_value());
}

TEST(RequestChecks, Tokens) {
  std::string a = newToken(), b = newToken();
  // 128 bits at 4 bits a hex digit make 32 digits.
  EXPECT_EQ(a.size(), 32u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(a, b);
  EXPECT_TRUE(sameToken(a, a));
  EXPECT_FALSE(sameToken(a, b));
}

}  // namespace plexbar
