/*
 * Decides whether a request may be served, and supplies the host names, token and reply headers
 * that go with that. hostsFor gives the names a Host header may carry, newToken makes the secret,
 * and checkRequest tests each request against them: Host first, then Origin, then the token.
 */
#include "studio/request_checks.h"

#include <random>

namespace plexbar {

namespace {

bool isPageFile(const std::string& path) {
  return path == "/" || path == "/studio.js" || path == "/studio.css";
}

}  // namespace

std::vector<std::string> hostsFor(const std::string& address, int port) {
  std::string p = ":" + std::to_string(port);
  bool v6 = address.find(':') != std::string::npos;
  std::vector<std::string> hosts = {(v6 ? "[" + address + "]" : address) + p};
  if (address == "127.0.0.1" || address == "::1") {
    hosts.push_back("localhost" + p);
    hosts.push_back(address == "::1" ? "127.0.0.1" + p : "[::1]" + p);
  }
  // A browser leaves out the port of http's own.
  if (port == 80)
    for (size_t i = 0, named = hosts.size(); i < named; ++i)
      hosts.push_back(hosts[i].substr(0, hosts[i].size() - p.size()));
  return hosts;
}

bool sameToken(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char differ = 0;
  // The loop does not stop at the first difference, so its length does not tell how many leading
  // characters matched.
  for (size_t i = 0; i < a.size(); ++i) differ |= static_cast<unsigned char>(a[i] ^ b[i]);
  return differ == 0;
}

std::optional<Refusal> checkRequest(const Access& access, const RequestFacts& request) {
  bool hostKnown = access.anyHost && !request.host.empty();
  for (const std::string& host : access.hosts) hostKnown = hostKnown || request.host == host;
  if (!hostKnown) return Refusal{403, "refused: the Host header does not name this server"};
  if (request.origin) {
    // Under anyHost the origin must still match the request's own Host. A request without an
    // Origin header skips this test.
    bool originKnown = access.anyHost && *request.origin == "http://" + request.host;
    for (const std::string& host : access.hosts)
      originKnown = originKnown || *request.origin == "http://" + host;
    if (!originKnown)
      return Refusal{403, "refused: a request from another site (Origin " + *request.origin + ")"};
  }
  // The page's own files need no token, but they are reached only after the Host and Origin tests.
  if ((request.method == "GET" || request.method == "HEAD") && isPageFile(request.path))
    return std::nullopt;
  // An empty configured token refuses the request; without that test, a request with no token
  // would match it.
  if (access.token.empty() || !sameToken(request.token, access.token))
    return Refusal{401,
                   "refused: no valid access token; open the address plexview --serve printed"};
  return std::nullopt;
}

std::string newToken() {
  // std::random_device reads the system's random source (getrandom or
  // /dev/urandom with libstdc++).
  std::random_device random;
  static const char kHex[] = "0123456789abcdef";
  std::string token;
  for (int i = 0; i < 4; ++i) {
    // Four 32-bit words at eight digits each make 32 hex digits. The lowest four bits come first,
    // so 0x1234abcd is written "dcba4321".
    uint32_t word = random();
    for (int nibble = 0; nibble < 8; ++nibble) token += kHex[(word >> (4 * nibble)) & 15];
  }
  return token;
}

const std::vector<std::pair<std::string, std::string>>& replyHeaders() {
  static const std::vector<std::pair<std::string, std::string>> kHeaders = {
      {"Content-Security-Policy",
       "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
       "img-src data:; frame-ancestors 'none'; base-uri 'none'; form-action 'none'"},
      {"X-Frame-Options", "DENY"},
      {"X-Content-Type-Options", "nosniff"},
      {"Referrer-Policy", "no-referrer"},
      {"Cross-Origin-Resource-Policy", "same-origin"},
      {"Cache-Control", "no-store"},
  };
  return kHeaders;
}

}  // namespace plexbar
