#include "studio/request_checks.h"

#include <gtest/gtest.h>

namespace plexbar {

namespace {

const std::string kToken = "0123456789abcdef0123456789abcdef";

Access access() { return Access{kToken, hostsFor("127.0.0.1", 8123), "plexview_studio_8123"}; }

RequestFacts fromThePage() {
  RequestFacts r;
  r.method = "POST";
  r.host = "127.0.0.1:8123";
  r.origin = "http://127.0.0.1:8123";
  r.cookie = "other=1; plexview_studio_8123=" + kToken;
  r.studioHeader = true;
  return r;
}

}  // namespace

TEST(RequestChecks, ThePageItselfIsLetIn) {
  EXPECT_EQ(checkRequest(access(), fromThePage()), std::nullopt);
  RequestFacts get = fromThePage();
  get.method = "GET";
  get.origin.reset();
  get.studioHeader = false;
  EXPECT_EQ(checkRequest(access(), get), std::nullopt);
  get.host = "localhost:8123";
  EXPECT_EQ(checkRequest(access(), get), std::nullopt);
  // The first visit brings the token in the address instead of a cookie.
  get.cookie.clear();
  get.tokenParam = kToken;
  EXPECT_EQ(checkRequest(access(), get), std::nullopt);
}

TEST(RequestChecks, RefusesEachWayIn) {
  struct Case {
    const char* what;
    void (*change)(RequestFacts&);
    int status;
  };
  const Case cases[] = {
      {"no token", [](RequestFacts& r) { r.cookie.clear(); }, 401},
      {"a token one character off", [](RequestFacts& r) { r.cookie.back() = 'e'; }, 401},
      {"a shorter token", [](RequestFacts& r) { r.cookie.pop_back(); }, 401},
      {"the token under another port's cookie",
       [](RequestFacts& r) { r.cookie = "plexview_studio_9999=" + kToken; }, 401},
      {"a wrong token in the address beats a right cookie",
       [](RequestFacts& r) { r.tokenParam = "x"; }, 401},
      {"a rebound DNS name", [](RequestFacts& r) { r.host = "evil.example:8123"; }, 403},
      {"another port", [](RequestFacts& r) { r.host = "127.0.0.1:8124"; }, 403},
      {"no Host", [](RequestFacts& r) { r.host.clear(); }, 403},
      {"another site's page", [](RequestFacts& r) { r.origin = "http://evil.example"; }, 403},
      {"a sandboxed page", [](RequestFacts& r) { r.origin = "null"; }, 403},
      {"https in front of the same host",
       [](RequestFacts& r) { r.origin = "https://127.0.0.1:8123"; }, 403},
      {"a change without the studio's header", [](RequestFacts& r) { r.studioHeader = false; },
       403},
  };
  for (const Case& c : cases) {
    RequestFacts request = fromThePage();
    c.change(request);
    std::optional<Refusal> refusal = checkRequest(access(), request);
    ASSERT_TRUE(refusal.has_value()) << c.what;
    EXPECT_EQ(refusal->status, c.status) << c.what;
    EXPECT_FALSE(refusal->message.empty()) << c.what;
  }
  // No token at all cannot be matched by an empty one.
  Access none = access();
  none.token.clear();
  RequestFacts empty = fromThePage();
  empty.cookie = "plexview_studio_8123=";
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
  request.origin.reset();
  request.cookie.clear();
  EXPECT_EQ(checkRequest(wide, request)->status, 401);
  request = fromThePage();
  request.host.clear();
  EXPECT_TRUE(checkRequest(wide, request).has_value());
}

TEST(RequestChecks, HostsOfAnAddress) {
  EXPECT_EQ(hostsFor("127.0.0.1", 80),
            (std::vector<std::string>{"127.0.0.1:80", "localhost:80", "[::1]:80"}));
  EXPECT_EQ(hostsFor("::1", 80),
            (std::vector<std::string>{"[::1]:80", "localhost:80", "127.0.0.1:80"}));
  EXPECT_EQ(hostsFor("192.168.1.5", 8080), std::vector<std::string>{"192.168.1.5:8080"});
}

TEST(RequestChecks, CookieAndTokens) {
  EXPECT_EQ(tokenFromCookie("a=1; plexview_studio_1=abc; b=2", "plexview_studio_1"), "abc");
  EXPECT_EQ(tokenFromCookie("xplexview_studio_1=abc", "plexview_studio_1"), "");
  EXPECT_EQ(tokenFromCookie("plexview_studio_12=abc", "plexview_studio_1"), "");
  EXPECT_EQ(tokenFromCookie("", "plexview_studio_1"), "");
  std::string a = newToken(), b = newToken();
  EXPECT_EQ(a.size(), 32u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(a, b);
}

}  // namespace plexbar
